#!/usr/bin/env bash
# Builds everything for Linux (plug-in, tests, sanitizer builds, fuzzer, benchmarks) and for
# Windows (the module and its tests, cross-built), and runs every test of both in one ctest
# run: the Windows ones under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh --windows
bash tools/build-windows.sh build-windows all
bash tools/configure.sh build -DRYX_WINDOWS_BUILD_DIR="$PWD/build-windows"
cmake --build build

cd build
# One virtual display for the whole run: the editor tests and the hosted views need one.
xvfb-run -a -s "-screen 0 2560x1440x24" bash ../tools/with-wine.sh ../build-windows \
  ctest --output-on-failure --no-tests=error --no-label-summary -j "$(nproc)"

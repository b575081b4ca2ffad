#!/usr/bin/env bash
# Builds everything (plug-in, tests, sanitizer builds, fuzzer, benchmarks) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
bash tools/configure.sh build
cmake --build build

cd build
# One virtual display for the whole run: the editor tests and the hosted view need one.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --no-tests=error --no-label-summary -j "$(nproc)"

#!/usr/bin/env bash
# Configures a build folder (default: build) with clang, Ninja and ccache.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true

mkdir -p "$dir"
cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ \
    "$@" > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }

#!/usr/bin/env bash
# Cross-builds the module for 64-bit Windows with Debian's mingw-w64, and a zip of the
# bundle for Windows users. Installs what is missing first.
# Usage: tools/build-windows.sh [BUILD_DIR] [CMake target...]   (default: build-windows; the bundle)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$(realpath -m "${1:-build-windows}")"
shift || true
targets=("${@:-RyxSaturator_VST3}")

bash tools/install-deps.sh --windows
bash tools/windows-image-libs.sh "$dir/image-libs"

# Cross-compiling hides Debian's JUCE package from CMake's search: name it.
cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DRYX_WINDOWS_IMAGE_LIBS="$dir/image-libs" \
    > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
cmake --build "$dir" --target "${targets[@]}"

name="Korvane Studio Ryx Saturator"
version="$(sed -n 's/^set(RYX_VERSION \(.*\))$/\1/p' CMakeLists.txt)"
zip="$dir/$name $version Windows x64.zip"
rm -f "$zip"
(cd "$dir/RyxSaturator_artefacts/Release/VST3" && zip -qr "$zip" "$name.vst3")
echo "Windows bundle: $dir/RyxSaturator_artefacts/Release/VST3/$name.vst3"
echo "Zip:            $zip"

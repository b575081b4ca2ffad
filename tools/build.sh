#!/usr/bin/env bash
# Installs what is missing, builds the VST3 bundle and installs it into ~/.vst3, then
# cross-builds the Windows bundle and its zip.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
bash tools/configure.sh build
cmake --build build --target RyxSaturator_VST3

bundle="build/RyxSaturator_artefacts/Release/VST3/Korvane Studio Ryx Saturator.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Korvane Studio Ryx Saturator.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed: $HOME/.vst3/Korvane Studio Ryx Saturator.vst3"

# The same module for 64-bit Windows, and a zip of it for Windows users.
bash tools/build-windows.sh build-windows

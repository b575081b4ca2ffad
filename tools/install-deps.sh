#!/usr/bin/env bash
# Installs the Debian packages that building and testing the plug-in needs; with --windows
# also the mingw-w64 cross compilers, wine and the tools that fetch and pack the Windows
# build's source packages. Only what is missing is installed, so a second run costs a few
# seconds.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config ccache g++ clang libclang-rt-14-dev
  juce-modules-source juce-tools
  libfreetype-dev libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libxcursor-dev
  libasound2-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps imagemagick fonts-dejavu-core
)

# The POSIX-threads compilers: the win32-threads ones have no std::mutex or std::thread.
windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev wine wine64 dpkg-dev zip googletest
)

[ "${1:-}" = "--windows" ] && packages+=("${windows_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

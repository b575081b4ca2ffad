#!/usr/bin/env bash
# Cross-builds Debian's libpng and libjpeg-turbo for 64-bit Windows into PREFIX, static only.
# JUCE as Debian packages it leaves these to the system, and Debian ships them for mingw
# only as sources. A finished prefix is kept: later builds reuse it.
# Usage: tools/windows-image-libs.sh PREFIX
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
prefix="$(realpath -m "$1")"
stamp="$prefix/.complete"
[ -f "$stamp" ] && exit 0

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

# apt-get source needs a source entry: the main archive's, as the machine's own list names it
# (the security archive serves no sources).
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  awk 'BEGIN { RS = ""; ORS = "\n\n" } !/security/ { sub(/Types: deb/, "Types: deb-src"); print }' \
    /etc/apt/sources.list.d/debian.sources | $sudo_cmd tee /etc/apt/sources.list.d/debian-src.sources > /dev/null
  $sudo_cmd apt-get update -qq
fi

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"
apt-get source -qq libpng1.6/bookworm libjpeg-turbo/bookworm > apt-source.log 2>&1 || { cat apt-source.log; exit 1; }

toolchain="$root/cmake/mingw-w64-x86_64.cmake"
build() # source folder, then its CMake options
{
  local src="$1"; shift
  cmake -S "$src" -B "$src-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" > "$src-build.log" 2>&1 \
    && cmake --build "$src-build" --target install >> "$src-build.log" 2>&1 \
    || { cat "$src-build.log"; exit 1; }
}

# SIMD would need nasm; JUCE uses the plain decoder.
build libjpeg-turbo-*/ -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
build libpng1.6-*/ -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
  -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a

# JUCE defines JPEG_INTERNALS, which needs jpegint.h beside jpeglib.h (as Debian's -dev
# package has it). And JUCE includes jpeglib.h inside a namespace after windows.h, whose
# __RPCNDR_H__ would make jconfig.h skip its boolean typedef there: make it unconditional.
cp libjpeg-turbo-*/jpegint.h "$prefix/include/"
sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef __RPCNDR_H__/d;/^#endif/d}' "$prefix/include/jconfig.h"

rm -rf "$work"
touch "$stamp"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the release for Windows users (optimised, no tests) and writes
# its installer Vellaro-VERSION-setup.exe and its zip into DIR.
# Usage: scripts/windows-installer.sh DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 DIR" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-win-release
scripts/install-deps.sh windows

cmake -S . -B "$build" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVELLARO_BUILD_GUI=ON -DVELLARO_BUILD_TESTS=OFF \
    -DVELLARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target windows-installer windows-zip
cp "$build"/Vellaro-*-setup.exe "$build"/Vellaro-*-windows-x86_64.zip "$out/"
ls -l "$out"/Vellaro-*-setup.exe "$out"/Vellaro-*-windows-x86_64.zip

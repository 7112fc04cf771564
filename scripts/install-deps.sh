#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a task needs, only those that are missing.
# Usage: scripts/install-deps.sh run|test|windows
set -euo pipefail

build=(build-essential cmake ninja-build pkg-config dpkg-dev qt6-base-dev qt6-base-dev-tools
       qt6-translations-l10n qt6-qpa-plugins fonts-liberation libgl-dev)
windows=(cmake ninja-build g++ g++-mingw-w64-x86-64 wine64 wine fonts-wine googletest e2fsprogs
         # driving the window under Wine, and reading what it shows
         xvfb xauth xdotool imagemagick libjpeg-turbo-progs python3
         # a file dropped from outside, as a file manager does (tests/win32/xdnd_drop.cpp)
         libx11-dev
         # the installer (scripts/windows-installer.sh)
         nsis)
run=("${build[@]}")
test=("${build[@]}" "${windows[@]}" libgtest-dev googletest libbenchmark-dev xvfb xauth xdotool
      x11-utils imagemagick desktop-file-utils python3
      # fuzzing, and the real programs that read the files we write
      clang libclang-rt-14-dev srecord sigrok-cli gtkwave librsvg2-bin libxml2-utils
      # HDL simulators whose captures are replayed
      iverilog ghdl verilator
      libjpeg-turbo-progs icoutils
      # the package as Debian and desktops read it
      lintian appstream man-db
      # counting the converter's writes to the console
      strace)

case "${1:-}" in
    run) wanted=("${run[@]}") ;;
    test) wanted=("${test[@]}") ;;
    windows) wanted=("${windows[@]}") ;;
    *) echo "usage: $0 run|test|windows" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

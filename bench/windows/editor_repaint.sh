#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows editor's operation on the whole image and its undo, each with the
# window's repaint of what it invalidated, under Wine in an X server of its own
# and a prefix of its own (with Wine's fonts, as the tests have them).
# Usage: bench/windows/editor_repaint.sh [ROUNDS]   (cross-builds into build-win-bench/)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/build-win-bench
rounds=${1:-100}
cmake -S . -B "$build" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVELLARO_BUILD_GUI=ON -DVELLARO_BUILD_TESTS=OFF \
    -DVELLARO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target editor_repaint >/dev/null

export WINEPREFIX=$build/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=
cleanup() {
    wineserver -k 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    return 0
}
trap cleanup EXIT
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    (unset DISPLAY; wineboot -i >/dev/null 2>&1 || true; wineserver -w)
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
fi
: >"$build/display"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$build/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$build/display" ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$build/display")
wineserver -p
timeout 600 wine explorer /desktop=bench,1024x768 "$build/bench/windows/editor_repaint.exe" \
    "$rounds" >"$build/editor_repaint.txt" 2>&1 || true
tr -d '\r' <"$build/editor_repaint.txt"
grep -q '^operation_and_undo=' "$build/editor_repaint.txt"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The time Vellaro.exe takes to show its window, against a minimal Win32
# window, under Wine in an X server of its own and a prefix of its own (with
# Wine's fonts, as the tests have them); and the time until it is ready, its
# first paint over and its messages answered, against the same window's.
# Usage: bench/windows/start_time.sh [RUNS]   (cross-builds into build-win-bench/)
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/windows/wine_bench.sh
runs=${1:-15}
build_bench_targets Vellaro minimal_window start_time
start_wine
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }
mkdir -p "$build/start"
cd "$build/start"
timeout 600 wine explorer /desktop=bench,1024x768 "$build/bench/windows/start_time.exe" "$runs" \
    "$(windows_path "$build/win32/Vellaro.exe")" \
    "$(windows_path "$build/bench/windows/minimal_window.exe")" >"$build/start_time.txt" 2>&1 || true
tr -d '\r' <"$build/start_time.txt"
grep -q '^ratio=' "$build/start_time.txt"

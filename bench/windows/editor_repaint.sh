#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows editor's operation on the whole image and its undo, each with the
# window's repaint of what it invalidated, under Wine in an X server of its own
# and a prefix of its own (with Wine's fonts, as the tests have them).
# Usage: bench/windows/editor_repaint.sh [ROUNDS]   (cross-builds into build-win-bench/)
set -euo pipefail
cd "$(dirname "$0")/../.."
. bench/windows/wine_bench.sh
rounds=${1:-100}
build_bench_targets editor_repaint
start_wine
timeout 600 wine explorer /desktop=bench,1024x768 "$build/bench/windows/editor_repaint.exe" \
    "$rounds" >"$build/editor_repaint.txt" 2>&1 || true
tr -d '\r' <"$build/editor_repaint.txt"
grep -q '^operation_and_undo=' "$build/editor_repaint.txt"

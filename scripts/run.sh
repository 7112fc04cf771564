#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and starts Vellaro. Without a display it
# converts the sample sheet with the headless converter instead and shows what
# it wrote. CMake's and the compiler's output go to a log, shown only when the
# build fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build/release
scripts/install-deps.sh run

mkdir -p "$build"
log=$build/run-build.log
# Runs @1.. with its output in the log; on failure shows the log and stops.
quietly() {
    if ! "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "run.sh: '$*' failed (output above, also in $root/$log)" >&2
        exit 1
    fi
}
# Configured once; later builds configure again by themselves when a CMakeLists.txt changes.
if [[ ! -f "$build/build.ninja" ]]; then
    echo "Configuring $build (first run)…"
    quietly cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLARO_BUILD_TESTS=OFF
fi
echo "Building $build…"
quietly cmake --build "$build" -j "$(nproc)"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    echo "Starting Vellaro; choose a sheet with Fichier › Ouvrir (try $root/examples/sequence.txt)."
    exec "$build/app/Vellaro"
fi

echo "No display: converting the sample sheet with vellaro-convert instead."
work=$root/build/sample
rm -rf "$work"
mkdir -p "$work"
cp examples/sequence.txt "$work/"
echo "The sample's 8 warnings are on purpose: page 2 chains holds, and a hold after a hold writes 255."
(cd "$work" && "$root/$build/cli/vellaro-convert" sequence.txt)
echo "Wrote $work/sequence.BIN ($(stat -c %s "$work/sequence.BIN") bytes) and $work/debug.txt"
# Read only what is shown: a pipe into head could end the script on SIGPIPE.
od -A d -t u1 -N 48 "$work/sequence.BIN"
echo "The first lines of the trace, each with the cells it filled:"
# Whole records: everything before the fourth sheet line's.
awk '/^ligne: / && ++lines > 3 { exit } { sub(/\r$/, ""); print }' "$work/debug.txt"
echo "… (the whole trace: $work/debug.txt)"

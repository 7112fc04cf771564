#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vellaro. Without a display it
# converts the sample sheet with the headless converter instead and shows what
# it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLARO_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    echo "Starting Vellaro; choose a sheet with Fichier › Ouvrir (try $root/examples/sequence.txt)."
    exec build/release/app/Vellaro
fi

echo "No display: converting the sample sheet with vellaro-convert instead."
work=$(mktemp -d)
cp examples/sequence.txt "$work/"
(cd "$work" && "$root/build/release/cli/vellaro-convert" sequence.txt)
echo "Wrote $work/sequence.BIN ($(stat -c %s "$work/sequence.BIN") bytes) and $work/debug.txt"
# Read only what is shown: a pipe into head could end the script on SIGPIPE.
od -A d -t u1 -N 48 "$work/sequence.BIN"
head -c 300 "$work/debug.txt"
echo

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vellaro-convert on a full sheet (256 steps of 16 fields, about 300 findings),
# its image and trace written, against a cp of that sheet, both as processes,
# side by side in one run: the ratio of their medians.
# Usage: bench/converter_vs_cp.sh [RUNS] [FOLDER]
#   builds into build-bench/ (Release); FOLDER, /dev/shm by default, holds the
#   files: on a disk, the flushes that make the image and the trace safe, which
#   cp skips, add 1 to 2 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-200}
build=$root/build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLARO_BUILD_GUI=OFF \
    -DVELLARO_BUILD_TESTS=OFF -DVELLARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target vellaro-convert >/dev/null
work=$(mktemp -d "${2:-/dev/shm}/vellaro-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 - "$build/cli/vellaro-convert" "$runs" <<'PY'
import os, random, statistics, subprocess, sys, time

converter, runs = sys.argv[1], int(sys.argv[2])
random.seed(26)
rows = []
for step in range(256):
    # The first 19 steps hold numbers of 128 to 254: 300 top-bit-dropped findings.
    high = step < 19
    rows.append("\t".join(str(random.randint(128, 254) if high and step * 16 + p < 300
                              else random.randint(0, 127)) for p in range(16)))
with open("full.txt", "w", newline="") as sheet:
    sheet.write("\r\n".join(["Pages"] + rows) + "\r\n")

commands = {"cp": ["cp", "full.txt", "copy.txt"], "vellaro-convert": [converter, "full.txt"]}
times = {name: [] for name in commands}
with open(os.devnull, "w") as null:
    for _ in range(runs):  # in turn, so that a drift of the machine touches both
        for name, command in commands.items():
            start = time.perf_counter()
            subprocess.run(command, stdout=null, stderr=null, check=name == "cp")
            times[name].append(time.perf_counter() - start)
found = subprocess.run([converter, "--check", "full.txt"], capture_output=True, text=True)
findings = sum(": warning: " in line for line in found.stderr.splitlines())
medians = {name: statistics.median(values) * 1000 for name, values in times.items()}
for name, median in medians.items():
    print(f"{name:16} median {median:6.2f} ms over {runs} runs")
print(f"sheet: {os.path.getsize('full.txt')} bytes, {findings} findings listed; "
      f"ratio vellaro-convert / cp: {medians['vellaro-convert'] / medians['cp']:.2f}")
PY

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 10), seeded from tests/data.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# A crash leaves its input as build/fuzz/crash-<target>-*; replay it with
#   build/fuzz/fuzz/<target> build/fuzz/crash-<target>-...
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
shift || true
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] ||
    targets=(fuzz_sheet_reader fuzz_conversion fuzz_findings fuzz_dump_reader fuzz_decoder
             fuzz_vcd_reader fuzz_setting)
build=build/fuzz
log=$build/configure.log
mkdir -p "$build"

if ! CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLARO_BUILD_FUZZ=ON -DVELLARO_SANITIZE=address,undefined -DVELLARO_BUILD_GUI=OFF \
    -DVELLARO_BUILD_TESTS=OFF -DVELLARO_WERROR=ON >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# Seeds: the fixture sheets, and their images in each form programmers use.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds/sheets" "$seeds/images" "$seeds/dumps" "$seeds/settings" "$seeds/captures"
cp tests/data/sheets/* "$seeds/sheets/"
cp tests/data/expected/*.BIN "$seeds/images/"
for image in tests/data/expected/*.BIN; do
    name=$(basename "$image" .BIN)
    cp "$image" "$seeds/dumps/$name.bin"
    srec_cat "$image" -Binary -o "$seeds/dumps/$name.hex" -Intel
    srec_cat "$image" -Binary -o "$seeds/dumps/$name.s19" -Motorola
done

# Captures: our own signal files, and what the analysers' and viewers' tools write.
cp tests/data/captures/*.vcd "$seeds/captures/"

# Stored values: a whole one holding a fixture's path, a short one, a long one.
printf '%s' "$PWD/tests/data/sheets/fields.txt" >"$seeds/settings/path"
head -c 260 /dev/zero >>"$seeds/settings/path"
head -c 260 "$seeds/settings/path" >"$seeds/settings/whole"
head -c 100 "$seeds/settings/whole" >"$seeds/settings/short"
head -c 261 "$seeds/settings/path" >"$seeds/settings/long"
rm "$seeds/settings/path"

seedsFor() {
    case "$1" in
        fuzz_dump_reader) echo "$seeds/dumps" ;;
        fuzz_decoder) echo "$seeds/images" ;;
        fuzz_vcd_reader) echo "$seeds/captures" ;;
        fuzz_setting) echo "$seeds/settings" ;;
        *) echo "$seeds/sheets" ;;
    esac
}

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    echo "=== $target: ${seconds}s ==="
    "$build/fuzz/$target" "$corpus" "$(seedsFor "$target")" -max_total_time="$seconds" \
        -max_len=70000 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/crash-$target-" 2>"$build/$target.log" ||
        { tail -40 "$build/$target.log"; exit 1; }
    grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "$build/$target.log" | tail -2
done
echo "Fuzzing passed."

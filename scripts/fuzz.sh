#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 10), seeded from tests/data and from what
# the tools around us write: our own converter's sheets and signals, srec_cat's dumps.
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
             fuzz_vcd_reader fuzz_setting fuzz_recipe)
build=build/fuzz
log=$build/configure.log
mkdir -p "$build"

if ! CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLARO_BUILD_FUZZ=ON -DVELLARO_SANITIZE=address,undefined -DVELLARO_BUILD_GUI=OFF \
    -DVELLARO_BUILD_TESTS=OFF -DVELLARO_WERROR=ON >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" vellaro-convert
convert=$PWD/$build/cli/vellaro-convert

# Seeds: the fixture sheets, the sheets our decoder writes back for their
# images, and those images in each form programmers use, as srec_cat writes them.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds/sheets" "$seeds/images" "$seeds/dumps" "$seeds/settings" "$seeds/captures" \
    "$seeds/recipes"
cp tests/data/recipes/* "$seeds/recipes/"
cp tests/data/sheets/* tests/data/editor/keys-expected.txt examples/sequence.txt "$seeds/sheets/"
cp tests/data/expected/*.BIN "$seeds/images/"
for image in tests/data/expected/*.BIN; do
    name=$(basename "$image" .BIN)
    cp "$image" "$seeds/dumps/$name.bin"
    "$convert" --decode "$image" >"$seeds/sheets/$name.decoded.txt" 2>/dev/null || true
    srec_cat "$image" -Binary -o "$seeds/dumps/$name.hex" -Intel
    srec_cat "$image" -Binary -o "$seeds/dumps/$name.s19" -Motorola
    srec_cat "$image" -Binary -o "$seeds/dumps/$name.s37" -Motorola -Address_Length=4 \
        -Execution_Start_Address=0 -Line_Termination=nl
    srec_cat "$image" -Binary -o "$seeds/dumps/$name.ihex" -Intel -Address_Length=4 -Data_Only \
        -Output_Block_Size=64
done

# Captures: what the analysers' and viewers' tools write, and our own signal
# files for the fixture sheets.
cp tests/data/captures/*.vcd "$seeds/captures/"
work=$build/seed-work
rm -rf "$work"
mkdir -p "$work"
cp tests/data/sheets/*.txt examples/sequence.txt "$work/"
(cd "$work" && "$convert" --vcd ./*.txt >/dev/null 2>&1) || true
cp "$work"/*.vcd "$seeds/captures/"
rm -rf "$work"

# Stored values: a whole one holding a fixture's path, a short one, a long one.
printf '%s' "$PWD/tests/data/sheets/fields.txt" >"$seeds/settings/path"
head -c 260 /dev/zero >>"$seeds/settings/path"
head -c 260 "$seeds/settings/path" >"$seeds/settings/whole"
head -c 100 "$seeds/settings/whole" >"$seeds/settings/short"
head -c 261 "$seeds/settings/path" >"$seeds/settings/long"
rm "$seeds/settings/path"

# The longest input each target reads: its work grows with the input, and a few
# kilobytes already hold every case a sheet, a dump or a capture can make.
maxLengthFor() {
    case "$1" in
        fuzz_decoder | fuzz_conversion) echo 4096 ;; # a whole image built, or searched, per input
        fuzz_setting) echo 1024 ;;
        fuzz_findings) echo 8192 ;;
        fuzz_dump_reader | fuzz_vcd_reader) echo 16384 ;;
        *) echo 20000 ;;
    esac
}

seedsFor() {
    case "$1" in
        fuzz_dump_reader) echo "$seeds/dumps" ;;
        fuzz_decoder) echo "$seeds/images" ;;
        fuzz_vcd_reader) echo "$seeds/captures" ;;
        fuzz_setting) echo "$seeds/settings" ;;
        fuzz_recipe) echo "$seeds/recipes" ;;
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
        -max_len="$(maxLengthFor "$target")" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/crash-$target-" 2>"$build/$target.log" ||
        { tail -40 "$build/$target.log"; exit 1; }
    grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "$build/$target.log" | tail -2
    grep -Eo 'exec/s: [0-9]+' "$build/$target.log" | tail -1
done
echo "Fuzzing passed."

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds Vellaro for 64-bit Windows and proves it under Wine:
#   1. the .exe files need no DLL beside them;
#   2. the test programs of the core, the settings, the window's rules and the
#      Windows suite pass, each started once in a fresh Wine prefix of our own;
#   3. Wine's own "reg query" sees the saved value as REG_BINARY of 260 bytes;
#   4. vellaro-convert.exe writes the same bytes as the Linux vellaro-convert,
#      image, trace, .vcd and .svg, on the fixture sheets and on freshly generated random ones;
#   5. the window Vellaro.exe, driven with xdotool in an X server of its own
#      (tests/win32/drive_window.sh), shows and writes what it should;
#   6. the installer installs and uninstalls silently, with its files and keys
#      (tests/packaging/windows_installer.sh).
# Exits non-zero on any failure. Usage: scripts/windows-tests.sh [RANDOM_SHEETS [SEED]]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
win=$root/build-win
native=$root/build-native-cmp
work=$win/wine-work
random_count=${1:-200}
seed=${2:-$(date +%s)}
jobs=$(nproc)

# --- packages -----------------------------------------------------------------
scripts/install-deps.sh windows

# --- cross-build and native build for comparison ------------------------------
echo "=== Windows cross-build ($win) ==="
cmake -S . -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLARO_BUILD_GUI=ON -DVELLARO_BUILD_TESTS=ON \
    -DVELLARO_BUILD_BENCH=OFF -DVELLARO_WERROR=ON >/dev/null
cmake --build "$win" -j "$jobs"

echo "=== Linux build for comparison ($native) ==="
cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLARO_BUILD_GUI=OFF \
    -DVELLARO_BUILD_TESTS=OFF -DVELLARO_BUILD_BENCH=OFF -DVELLARO_WERROR=ON >/dev/null
cmake --build "$native" -j "$jobs" --target vellaro-convert
c++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -o "$native/random_sheets" tests/windows/random_sheets.cpp
c++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -o "$native/xdnd_drop" tests/win32/xdnd_drop.cpp -lX11
export VELLARO_XDND_DROP=$native/xdnd_drop

failures=()
summary=()
fail() { failures+=("$1"); echo "FAIL: $1"; }

# --- 1. no DLL beside the programs -------------------------------------------
mapfile -t exes < <(find "$win/cli" "$win/win32" "$win/tests" -name '*.exe' -not -path '*/googletest/*' | sort)
[[ -f "$win/win32/Vellaro.exe" ]] || fail "Vellaro.exe was not built"
system_dlls='^(KERNEL32|msvcrt|ADVAPI32|SHELL32|USER32|GDI32|COMCTL32|comdlg32|UxTheme|ole32|OLEAUT32|WS2_32|bcrypt|ucrtbase)\.dll$'
for exe in "${exes[@]}"; do
    while read -r dll; do
        [[ "$dll" =~ $system_dlls ]] || fail "$(basename "$exe") needs $dll"
    done < <(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }')
done
# The libraries only later windows need load when first used (win32/delayload/):
# a function missing from their list would bring them back before the first paint.
for dll in $(x86_64-w64-mingw32-objdump -p "$win/win32/Vellaro.exe" | awk '/DLL Name:/ { print $3 }'); do
    case ${dll,,} in comdlg32.dll | shell32.dll) fail "Vellaro.exe loads $dll at start (a function missing from win32/delayload/)" ;; esac
done
summary+=("static linking: ${#exes[@]} programs checked with objdump")

# The zip for Windows users holds the two programs, stripped, the licence, the
# read-me and the guide, and nothing else; its text files have CR LF line ends.
cmake --build "$win" --target windows-zip windows-installer >/dev/null
zip_names=$(python3 -m zipfile -l "$win"/Vellaro-*-windows-x86_64.zip | awk 'NR > 1 { print $1 }' | LC_ALL=C sort | tr '\n' ' ')
# The guide: its page and the pictures it names.
guide_files=$( { echo guide.html; sed -n 's/.*src="\([^"]*\)".*/\1/p' docs/guide.html; } | LC_ALL=C sort)
guide_names=$(sed 's|^|guide/|' <<<"$guide_files" | tr '\n' ' ')
[[ "$zip_names" == "LICENSE.txt LISEZMOI.txt Vellaro.exe ${guide_names}vellaro-convert.exe " ]] ||
    fail "the Windows zip holds: $zip_names"
rm -rf "$win/zip-check" && python3 -m zipfile -e "$win"/Vellaro-*-windows-x86_64.zip "$win/zip-check"
for exe in "$win/zip-check"/*.exe; do
    ! x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug_' ||
        fail "$(basename "$exe") in the zip carries debug data"
done
sed 's/$/\r/' LICENSE | cmp -s - "$win/zip-check/LICENSE.txt" || fail "the zip's LICENSE.txt is not the licence with CR LF"
printf '\357\273\277' | cat - resources/windows/LISEZMOI.txt | sed 's/$/\r/' | cmp -s - "$win/zip-check/LISEZMOI.txt" ||
    fail "the zip's LISEZMOI.txt is not the read-me in UTF-8 with CR LF"
for file in $guide_files; do
    cmp -s "docs/$file" "$win/zip-check/guide/$file" || fail "the zip's guide/$file differs from docs/$file"
done
summary+=("zip: $(du -k "$win"/Vellaro-*-windows-x86_64.zip | cut -f1) KiB, programs stripped, licence and read-me in CR LF, guide")

# --- Wine: a prefix of our own, no display, one wineserver for the whole run --
export WINEPREFIX=$win/wineprefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
readonly_folder="$work/lecture seule"
small_disk="$work/petit disque"

test_xvfb_pid=
cleanup() {
    [[ -n "$test_xvfb_pid" ]] && kill "$test_xvfb_pid" 2>/dev/null
    chattr -i "$readonly_folder" 2>/dev/null || true
    mountpoint -q "$readonly_folder" 2>/dev/null && umount "$readonly_folder" 2>/dev/null
    mountpoint -q "$small_disk" 2>/dev/null && umount "$small_disk" 2>/dev/null
    WINEPREFIX=$win/wineprefix wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

echo "=== Fresh Wine prefix ($WINEPREFIX) ==="
cleanup
rm -rf "$WINEPREFIX" "$work"
mkdir -p "$work"
started=$(date +%s)
wineboot -i >/dev/null 2>&1 || true
wineserver -w # the registry of the new prefix is on disk once its server has ended
[[ -f "$WINEPREFIX/system.reg" ]] || { echo "wineboot made no prefix" >&2; exit 1; }
# Wine's own fonts (MS Sans Serif, Marlett for the caption buttons, Tahoma):
# Debian ships them apart (fonts-wine) and a fresh prefix lacks them, so what
# is checked and shot would be drawn in substitutes.
wine_fonts=/usr/share/wine/fonts
[[ -f "$wine_fonts/marlett.ttf" && -f "$wine_fonts/sserife.fon" ]] ||
    { echo "Wine's fonts are missing from $wine_fonts (package fonts-wine)" >&2; exit 1; }
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/"
wineserver -p # stays up until the end of the run: Wine starts once, not once per test
echo "prefix ready in $(( $(date +%s) - started )) s"

windows_path() { local p=$1; echo "Z:${p//\//\\}"; }

# A folder nothing can be created in. Windows keeps no read-only state on a
# folder that Wine maps, and root ignores Unix permissions, so make it
# immutable; failing that, a read-only mount.
mkdir -p "$readonly_folder"
cp tests/data/sheets/fields.txt "$readonly_folder/seq.txt"
readonly_how=""
if chattr +i "$readonly_folder" 2>/dev/null; then
    readonly_how="immutable folder (chattr +i)"
elif mount -t tmpfs -o size=64k tmpfs "$readonly_folder" 2>/dev/null; then
    cp tests/data/sheets/fields.txt "$readonly_folder/seq.txt"
    mount -o remount,ro "$readonly_folder" 2>/dev/null && readonly_how="read-only tmpfs"
fi
if [[ -n "$readonly_how" ]]; then
    export VELLARO_READONLY_FOLDER; VELLARO_READONLY_FOLDER=$(windows_path "$readonly_folder")
    summary+=("read-only folder: $readonly_how")
else
    summary+=("read-only folder: not available here (needs root: chattr or mount); its test skips")
fi
mkdir -p "$small_disk"
if mount -t tmpfs -o size=256k tmpfs "$small_disk" 2>/dev/null; then
    export VELLARO_SMALL_DISK; VELLARO_SMALL_DISK=$(windows_path "$small_disk")
    summary+=("full disk: 256 KiB tmpfs")
else
    summary+=("full disk: no tmpfs could be mounted (needs root); its test skips")
fi

# --- 2. the test programs, each started once ----------------------------------
mapfile -t test_exes < <(find "$win/tests" -name '*_tests.exe' -not -path '*/googletest/*' | sort)
[[ ${#test_exes[@]} -gt 0 ]] || fail "no test program was built"
# The Windows suite first: it wants the registry without our key.
for i in "${!test_exes[@]}"; do
    if [[ "${test_exes[$i]}" == */windows_tests.exe ]]; then
        test_exes=("${test_exes[$i]}" "${test_exes[@]:0:$i}" "${test_exes[@]:$((i + 1))}")
        break
    fi
done
# Programs whose windows show and paint (*_window_tests) run in a Wine desktop
# of their own in an X server of their own (the prefix's default desktop has
# no display); the others run with no display at all. Such a desktop does not
# pass the exit status on, so their log tells how they ended.
test_display=
start_test_display() {
    [[ -n "$test_display" ]] && return
    : >"$work/test-display"
    Xvfb -displayfd 9 -noreset -screen 0 1024x768x24 -nolisten tcp 9>"$work/test-display" \
        >"$work/test-xvfb.log" 2>&1 &
    test_xvfb_pid=$!
    for _ in $(seq 100); do [[ -s "$work/test-display" ]] && break; sleep 0.1; done
    [[ -s "$work/test-display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
    test_display=:$(head -n 1 "$work/test-display")
}
for exe in "${test_exes[@]}"; do
    name=$(basename "$exe" .exe)
    log=$work/$name.log
    echo "=== $name (under Wine) ==="
    set +e
    if [[ "$name" == *_window_tests ]]; then
        start_test_display
        (cd "$win" && DISPLAY=$test_display timeout 600 \
            wine explorer "/desktop=$name,1024x768" "$exe" --gtest_color=no >"$log" 2>&1)
        status=$?
        sed 's/\r$//' "$log" | grep -q '^\[  PASSED  \] ' || status=1
        sed 's/\r$//' "$log" | grep -q '^\[  FAILED  \] ' && status=1
    else
        (cd "$win" && timeout 600 wine "$exe" --gtest_color=no >"$log" 2>&1)
        status=$?
    fi
    set -e
    sed -i 's/\r$//' "$log" # the C runtime's text mode writes CR LF
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
    failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) test.*/\1/p' "$log" | tail -1)
    echo "passed ${passed:-0}, failed ${failed:-0}, skipped ${skipped:-0} (exit $status)"
    if [[ $status -ne 0 ]]; then
        grep -E '^\[  FAILED  \]|Failure|error:' "$log" | head -40 || true
        echo "(whole output: $log)"
        fail "$name (exit $status)"
    fi
    summary+=("$name: ${passed:-0} passed, ${failed:-0} failed, ${skipped:-0} skipped")
    # Say why anything was skipped.
    awk '/^\[ RUN/ { test = $4 } / Skipped$/ { getline; reason = $0 }
         /^\[  SKIPPED \] [A-Za-z]/ && $4 == test { print "  " test ": " reason }' "$log" |
        sort -u | tee -a "$work/skipped.txt"
done

# --- 3. the saved value as Wine's own reg tool sees it -------------------------
echo "=== Registry value seen from outside ==="
saved_path='C:\mes feuilles\seq.txt'
wine reg delete 'HKCU\SOFTWARE\Halvik' /f >/dev/null 2>&1 || true
windows_tests=$win/tests/windows/windows_tests.exe
if [[ -f "$windows_tests" ]] &&
    (cd "$win" && VELLARO_SAVE_PATH=$saved_path wine "$windows_tests" \
        --gtest_filter='RegistryForOutsideCheck.*' --gtest_color=no >"$work/registry-save.log" 2>&1) &&
    grep -q '\[  PASSED  \] 1 test' "$work/registry-save.log" &&
    ! grep -q 'SKIPPED' "$work/registry-save.log"; then
    query=$(wine reg query 'HKCU\SOFTWARE\Halvik\Drosen\Brevanto\V1.0\Config' /v Configuration 2>&1 | tr -d '\r')
    echo "$query"
    line=$(grep -E '^\s+Configuration\s+REG_BINARY\s+' <<<"$query" || true)
    data=$(awk '{ print toupper($3) }' <<<"$line")
    expected=$(printf '%s' "$saved_path" | od -An -v -tx1 | tr -d ' \n' | tr 'a-f' 'A-F')
    expected+=$(printf '0%.0s' $(seq 1 $(( (260 - ${#saved_path}) * 2 ))))
    if [[ -z "$line" ]]; then
        fail "reg query shows no REG_BINARY value Configuration"
    elif [[ ${#data} -ne 520 || "$data" != "$expected" ]]; then
        fail "reg query shows $(( ${#data} / 2 )) bytes, not the 260 of the saved block"
    else
        summary+=("reg query: Configuration is REG_BINARY, 260 bytes, the saved path then zeros")
    fi
else
    fail "the registry value could not be saved for reg query (see $work/registry-save.log)"
fi

# --- 4. the same bytes as the Linux converter ---------------------------------
echo "=== vellaro-convert.exe against the Linux vellaro-convert ==="
sheets=$work/sheets
rm -rf "$sheets"
mkdir -p "$sheets"
cp tests/data/sheets/* "$sheets/"
"$native/random_sheets" "$sheets" "$random_count" "$seed"
compared=0
mismatches=0
# Converts sheet @1 on side @2 in its own folder; the console's words and the
# status go to a log beside the folders, not into what is compared.
convert_on() {
    local name=$1 side=$2 dir=$work/cmp/$2/$1 status
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$sheets/$name" "$dir/"
    if [[ $side == linux ]]; then
        (cd "$dir" && "$native/cli/vellaro-convert" --vcd --svg "$PWD/$name") \
            >/dev/null 2>"$work/cmp/$side.$name.log"
    else
        (cd "$dir" && wine "$win/cli/vellaro-convert.exe" --vcd --svg "$(windows_path "$PWD/$name")") \
            >/dev/null 2>"$work/cmp/$side.$name.log"
    fi
    status=$?
    echo "status $status" >>"$work/cmp/$side.$name.log"
}
# What differs between the two sides' outputs of sheet @1, one line each.
compare_sides() {
    local name=$1 image=${1%.*} file
    for file in "$image.BIN" debug.txt "$image.vcd" "$image.svg"; do
        cmp -s "$work/cmp/linux/$name/$file" "$work/cmp/windows/$name/$file" ||
            echo "differs: $name: $file"
    done
    # Only the sheet, its image, the trace and the signal files: no temporary file left behind.
    [[ $(ls -A "$work/cmp/windows/$name" | wc -l) -eq 5 ]] || echo "differs: $name: extra files"
}
convert_one() { # sheet file name; converts it on both sides, each in a folder of its own
    local name=$1 differences
    convert_on "$name" linux
    convert_on "$name" windows
    differences=$(compare_sides "$name")
    [[ -z $differences ]] && return
    # Many Wine processes started at once on a loaded machine: a run that went
    # wrong is run once more, and told either way, with what it said.
    echo "note: $name: the Windows run differed, run again; it said: $(tail -n 3 "$work/cmp/windows.$name.log" | tr '\n' ' ')" >&2
    convert_on "$name" windows
    differences=$(compare_sides "$name")
    [[ -z $differences ]] && return
    echo "$differences"
    echo "  the Windows run said: $(tail -n 3 "$work/cmp/windows.$name.log" | tr '\n' ' ')" >&2
}
export -f convert_one convert_on compare_sides windows_path
export work sheets native win
rm -rf "$work/cmp"
started=$(date +%s)
diffs=$(cd "$sheets" && ls -A | tr '\n' '\0' | xargs -0 -P "$jobs" -I{} bash -c 'convert_one "$1"' _ {})
compared=$(ls -A "$sheets" | wc -l)
if [[ -n "$diffs" ]]; then
    echo "$diffs"
    mismatches=$(grep -c . <<<"$diffs")
    fail "$mismatches differences between the Windows and Linux outputs (seed $seed, sheets in $sheets)"
fi
summary+=("same bytes: $compared sheets (fixtures + $random_count random, seed $seed), image, trace, .vcd and .svg, in $(( $(date +%s) - started )) s")

# --- 5. the window, driven as a person would --------------------------------------
echo "=== Vellaro.exe driven under Wine ==="
# A long fixture first (its job lasts long enough to look at "Ouvrir" during it),
# then some of this run's random sheets, their names typed into the dialog.
window_sheets=("$root/tests/data/sheets/lines300.txt")
for name in sheet000.txt my.sheet002.txt 'Sheet 003.TXT'; do
    [[ -f "$sheets/$name" ]] && window_sheets+=("$sheets/$name")
done
set +e
tests/win32/drive_window.sh "$win" "$native/cli/vellaro-convert" "$work/window" \
    "${window_sheets[@]}" 2>&1 | tee "$work/window.log"
status=${PIPESTATUS[0]}
set -e
if [[ $status -ne 0 ]]; then
    fail "Vellaro.exe under Wine (see $work/window.log)"
else
    summary+=("Vellaro.exe: $(grep -c '^ok:' "$work/window.log") checks of the driven window passed, on ${#window_sheets[@]} sheets")
fi

# --- 6. the installer, installed and removed silently -----------------------------
echo "=== The installer under Wine ==="
if tests/packaging/windows_installer.sh "$win" "$work/installer" 2>&1 | tee "$work/installer.log"; then
    summary+=("installer: $(du -k "$win"/Vellaro-*-setup.exe | cut -f1) KiB, $(grep -c '^ok:' "$work/installer.log") checks of a silent install and uninstall passed")
else
    fail "the installer under Wine (see $work/installer.log)"
fi

# --- summary ------------------------------------------------------------------
echo
echo "=== Windows summary ==="
printf '  %s\n' "${summary[@]}"
if [[ -s "$work/skipped.txt" ]]; then
    echo "  skipped tests and why:"
    sed 's/^/  /' "$work/skipped.txt"
fi
if [[ ${#failures[@]} -gt 0 ]]; then
    echo "FAILED:"
    printf '  %s\n' "${failures[@]}"
    exit 1
fi
echo "All Windows tests passed under Wine."

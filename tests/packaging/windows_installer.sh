#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows installer as a user runs it, under Wine: a silent install (/S)
# puts the programs, the licence, the read-me and the guide into Program
# Files, the Start menu entries and the uninstall key with its name, version,
# publisher, size and uninstall command; Vellaro.exe started from there
# converts a sheet and keeps its last sheet in the user's registry; a silent
# uninstall removes every file and key the installer made and keeps that
# setting.
# Called by scripts/windows-tests.sh, with WINEPREFIX set and its wineserver up.
# Usage: windows_installer.sh BUILD_WIN WORK_DIR
set -uo pipefail
win=$(cd "$1" && pwd)
work=$(mkdir -p "$2" && cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
probe_exe=$win/tests/win32/vellaro_probe.exe
desktop=installed
rm -rf "$work"
mkdir -p "$work"

xvfb_pid=
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }
probe() { wine "$probe_exe" "$desktop" "$@" 2>/dev/null | tr -d '\r'; }
# The data of a registry value as "TYPE DATA", empty when there is none.
reg_value() { # key, value name
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        awk -v name="$2" '$1 == name { type = $2; $1 = $2 = ""; sub(/^ +/, ""); print type " " $0 }'
}
# Waits up to $2 seconds for the test $1 to hold.
wait_for() {
    local i
    for ((i = 0; i < $2 * 10; i++)); do eval "$1" && return 0; sleep 0.1; done
    return 1
}

installer=$(ls "$win"/Vellaro-*-setup.exe 2>/dev/null | head -n 1)
[[ -f "$installer" ]] || fail "no installer in $win (target windows-installer)"
version=$(basename "$installer" | sed 's/^Vellaro-\(.*\)-setup\.exe$/\1/')
program_files=$WINEPREFIX/drive_c/Program\ Files/Vellaro
start_menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Vellaro
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vellaro'
config_key='HKCU\SOFTWARE\Halvik\Drosen\Brevanto\V1.0\Config'
[[ ! -e "$program_files" ]] || fail "Vellaro is already in Program Files before the install"

# --- a silent install ----------------------------------------------------------
wine "$installer" /S >"$work/install.log" 2>&1 || fail "the silent install failed (see $work/install.log)"
# What the installer put there is what the zip holds, and its uninstaller.
(cd "$win/windows-dist" && find . -type f | LC_ALL=C sort) >"$work/expected.txt"
echo ./uninstall.exe >>"$work/expected.txt"
LC_ALL=C sort -o "$work/expected.txt" "$work/expected.txt"
(cd "$program_files" 2>/dev/null && find . -type f | LC_ALL=C sort) >"$work/installed.txt"
diff "$work/expected.txt" "$work/installed.txt" || fail "Program Files\\Vellaro holds other files than these"
while read -r file; do
    [[ "$file" == ./uninstall.exe ]] || cmp -s "$win/windows-dist/$file" "$program_files/$file" ||
        fail "the installed $file is not the one built"
done <"$work/expected.txt"
echo "ok: the silent install put $(wc -l <"$work/expected.txt") files into C:\\Program Files\\Vellaro"

for entry in Vellaro.lnk "Guide de l'utilisateur.lnk" "Désinstaller Vellaro.lnk"; do
    [[ -f "$start_menu/$entry" ]] || fail "no Start menu entry $entry"
done
echo "ok: the Start menu has Vellaro, the guide and the uninstaller"

expect_value() { # value name, wanted "TYPE DATA"
    local got
    got=$(reg_value "$uninstall_key" "$1")
    [[ "$got" == "$2" ]] || fail "the uninstall key's $1 is '$got', not '$2'"
}
expect_value DisplayName "REG_SZ Vellaro"
expect_value DisplayVersion "REG_SZ $version"
expect_value Publisher "REG_SZ Halvik"
expect_value UninstallString 'REG_SZ "C:\Program Files\Vellaro\uninstall.exe"'
expect_value QuietUninstallString 'REG_SZ "C:\Program Files\Vellaro\uninstall.exe" /S'
read -r type size < <(reg_value "$uninstall_key" EstimatedSize)
kilobytes=$(du -sk --apparent-size "$program_files" | cut -f1)
[[ "$type" == REG_DWORD ]] || fail "EstimatedSize is '${type:-missing}', not REG_DWORD"
# In kilobytes: within a tenth of what the folder holds.
(( size > kilobytes * 9 / 10 && size < kilobytes * 11 / 10 )) ||
    fail "EstimatedSize is $((size)) KiB for a folder of $kilobytes KiB"
echo "ok: the uninstall key has the name, version $version, publisher, size ($((size)) KiB) and uninstall command"

# --- Vellaro.exe from where it was installed --------------------------------------
: >"$work/display"
Xvfb -displayfd 9 -noreset -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for '[[ -s "$work/display" ]]' 10 || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")
mkdir -p "$work/sheets"
cp "$root/tests/data/sheets/fields.txt" "$work/sheets/seq.txt"
sheet=$(windows_path "$work/sheets/seq.txt")
(cd "$work/sheets" && wine explorer "/desktop=$desktop,1024x768" 'C:\Program Files\Vellaro\Vellaro.exe' \
    "$sheet" >"$work/window.log" 2>&1 &)
probe wait-caption "Vellaro [$sheet]" 60 >/dev/null || fail "the installed Vellaro.exe did not show the sheet"
wait_for 'cmp -s "$root/tests/data/expected/fields.txt.BIN" "$work/sheets/seq.BIN"' 30 ||
    fail "the installed Vellaro.exe did not write the sheet's image"
# Fichier > Quitter from the keyboard: the window saves the last sheet as it closes.
sleep 1
xdotool key alt+f sleep 0.5 key q
probe wait-closed 20 >/dev/null || fail "Fichier > Quitter did not close the installed Vellaro.exe"
read -r type data < <(reg_value "$config_key" Configuration)
expected=$(printf '%s' "$sheet" | od -An -v -tx1 | tr -d ' \n' | tr 'a-f' 'A-F')
[[ "$type" == REG_BINARY && "$data" == "$expected"00* ]] ||
    fail "the installed Vellaro.exe did not keep its last sheet in the registry"
echo "ok: Vellaro.exe started from Program Files converts a sheet and keeps it as its last sheet"

# --- a silent uninstall ----------------------------------------------------------
# The uninstaller copies itself away and ends at once: what it removes is
# waited for.
wine 'C:\Program Files\Vellaro\uninstall.exe' /S >"$work/uninstall.log" 2>&1 ||
    fail "the silent uninstall failed (see $work/uninstall.log)"
wait_for '[[ ! -e "$program_files" ]]' 60 ||
    fail "the uninstall left in Program Files: $(cd "$program_files" && find . | tr '\n' ' ')"
wait_for '[[ -z "$(reg_value "$uninstall_key" DisplayName)" ]]' 30 || fail "the uninstall key stays"
[[ ! -e "$start_menu" ]] || fail "the uninstall left the Start menu folder: $(ls -A "$start_menu" | tr '\n' ' ')"
read -r type data < <(reg_value "$config_key" Configuration)
[[ "$type" == REG_BINARY && "$data" == "$expected"00* ]] ||
    fail "the uninstall took the user's last sheet from the registry"
echo "ok: the silent uninstall removes every file, entry and key it made, and keeps the user's last sheet"

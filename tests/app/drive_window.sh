#!/bin/sh
# SPDX-License-Identifier: MIT
# The real Vellaro in a real X server, driven as a person would: "Ouvrir" on
# the toolbar, the sheet's path typed and confirmed, the title followed, then
# "Fichier" > "Quitter". Checks the image and trace against the headless
# converter's, and the path kept in the settings store across a restart.
# Usage: drive_window.sh VELLARO VELLARO_CONVERT SHEET
set -u
[ $# -eq 3 ] || { echo "usage: $0 VELLARO VELLARO_CONVERT SHEET" >&2; exit 2; }
absolute() { case $1 in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$PWD" "$1" ;; esac; }
vellaro=$(absolute "$1")
convert=$(absolute "$2")
sample=$(absolute "$3")
. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool

mkdir -p "$work/feuilles de test" "$work/start" "$work/reference" "$work/config"
sheet="$work/feuilles de test/seq.txt"
cp "$sample" "$sheet"
cp "$sample" "$work/reference/seq.txt"
(cd "$work/reference" && "$convert" seq.txt >/dev/null) || fail "the converter failed"

export XDG_CONFIG_HOME="$work/config"

# --help and --version answer on the console, with no display to open a window on.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$vellaro" --help 2>&1) ||
    fail "--help ended with $?: $help"
case $help in "Usage : Vellaro [FICHIER]"*) ;; *) fail "--help printed: $help" ;; esac
version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$vellaro" --version 2>&1) ||
    fail "--version ended with $?: $version"
case $version in "Vellaro "[0-9]*) ;; *) fail "--version printed: $version" ;; esac
# Without a display, a sheet to convert or an unknown option is told in French,
# with the status of a usage error, and nothing is written.
for arguments in "seq.txt" "--unknown" "-platform xcb seq.txt"; do
    # shellcheck disable=SC2086 # the words of each case are its arguments
    said=$(cd "$work/start" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$vellaro" $arguments 2>&1)
    status=$?
    [ "$status" -eq 2 ] || fail "Vellaro $arguments without a display ended with $status: $said"
    case $said in "Vellaro : "*) ;; *) fail "Vellaro $arguments without a display printed: $said" ;; esac
    case $said in *qt.qpa* | *"failed to start"*) fail "Qt's own text was shown: $said" ;; esac
done
[ ! -e "$work/start/seq.BIN" ] || fail "Vellaro without a display wrote an image"

start_xvfb
cd "$work/start"

"$vellaro" >"$work/vellaro.log" 2>&1 &
app_pid=$!
main=$(await_window '^Vellaro $') || exit 1

open_sheet_by_toolbar "$main" "$sheet" || exit 1

# The image replaces nothing until complete, and the trace is closed before
# the job lets go of the window: wait for the job to end before closing.
image="$work/feuilles de test/seq.BIN"
wait_until 30 test -s "$image" || fail "no image beside the sheet"
quit_by_menu "$main"

# The setting is all that is kept: the open dialog stores nothing of its own.
others=$(cd "$XDG_CONFIG_HOME" && find . -mindepth 1 | sed 's|^\./||' |
    grep -Ev '^SOFTWARE(/Halvik(/Drosen(/Brevanto(/V1\.0(/Config(\.reg|/Configuration)?)?)?)?)?)?$')
[ -z "$others" ] || fail "the configuration folder holds more than the setting: $others"

cmp "$image" "$work/reference/seq.BIN" || fail "the image differs from the converter's"
cmp "$work/feuilles de test/debug.txt" "$work/reference/debug.txt" ||
    fail "debug.txt beside the sheet differs from the converter's"
[ ! -e "$work/start/debug.txt" ] || fail "debug.txt written in the start folder"

# The value's file holds the block's 260 bytes as they are: the path, then zeros.
store="$XDG_CONFIG_HOME/SOFTWARE/Halvik/Drosen/Brevanto/V1.0/Config/Configuration"
length=$(printf '%s' "$sheet" | wc -c)
{ printf '%s' "$sheet"; head -c $(( 260 - length )) /dev/zero; } >"$work/expected-setting"
[ -f "$store" ] || fail "no settings file at $store"
cmp "$store" "$work/expected-setting" || fail "the stored path is not the sheet's: $(od -c "$store" | head -5)"

# The setting survives a restart: loaded at show, saved unchanged at close.
"$vellaro" >>"$work/vellaro.log" 2>&1 &
app_pid=$!
main=$(await_window '^Vellaro $') || exit 1
quit_by_menu "$main"
cmp "$store" "$work/expected-setting" || fail "the stored path changed across a restart"

# A sheet named on the command line, relative to the start folder, is converted
# at start as one chosen with "Ouvrir": the title names it whole.
mkdir -p "$work/start/ligne"
cp "$sample" "$work/start/ligne/seq.txt"
(cd "$work/start" && "$vellaro" ligne/seq.txt >>"$work/vellaro.log" 2>&1) &
app_pid=$!
main=$(await_window "^$(regex_quote "Vellaro [$work/start/ligne/seq.txt]")\$" 30) || exit 1
wait_until 30 test -s "$work/start/ligne/seq.BIN" || fail "Vellaro FILE wrote no image"
cmp "$work/start/ligne/seq.BIN" "$work/reference/seq.BIN" || fail "Vellaro FILE: the image differs"
quit_by_menu "$main"

echo "PASS: converted, closed, and remembered $sheet; --help, --version and Vellaro FILE"

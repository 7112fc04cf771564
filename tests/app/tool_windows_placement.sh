#!/bin/sh
# SPDX-License-Identifier: MIT
# The pattern editor and the Chronogramme of the real window on a 1280 x 1024
# screen, the main window where it always opens: each opens whole on the
# screen and beside the main window, never over it.
# Usage: tool_windows_placement.sh VELLARO SHEET
set -u
[ $# -ge 2 ] || { echo "usage: $0 VELLARO SHEET" >&2; exit 2; }
case $1 in /*) vellaro=$1 ;; *) vellaro=$PWD/$1 ;; esac
case $2 in /*) sample=$2 ;; *) sample=$PWD/$2 ;; esac
XVFB_SCREEN=1280x1024x24
. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool

mkdir -p "$work/feuilles" "$work/config"
export XDG_CONFIG_HOME="$work/config"
cp "$sample" "$work/feuilles/sequence.txt"
start_xvfb
cd "$work/feuilles"
"$vellaro" "$work/feuilles/sequence.txt" >"$work/vellaro.log" 2>&1 &
app_pid=$!
main=$(await_window '^Vellaro \[') || exit 1
wait_until 30 test -s "$work/feuilles/sequence.BIN" || fail "the sheet given was not converted"

# Window @2 (named @1) whole on the 1280 x 1024 screen and clear of the main window.
check_beside_main() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    main_left=$X main_right=$(( X + WIDTH ))
    eval "$(xdotool getwindowgeometry --shell "$2")"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $(( X + WIDTH )) -le 1280 ] && [ $(( Y + HEIGHT )) -le 1024 ] ||
        fail "$1 is not whole on the screen: $WIDTH x $HEIGHT at ($X, $Y)"
    [ "$X" -ge "$main_right" ] || [ $(( X + WIDTH )) -le "$main_left" ] ||
        fail "$1 opened over the main window ($X..$(( X + WIDTH )) over $main_left..$main_right)"
}

focus "$main"
xdotool key ctrl+e
editor=$(await_window '^Éditeur de motifs - sequence\.txt$' 10) || fail "Ctrl+E opened no editor"
check_beside_main "the editor" "$editor"
fichier_item "$main" c
chronogramme=$(await_window '^Chronogramme$' 10) || fail "Fichier > Chronogramme opened nothing"
check_beside_main "the Chronogramme" "$chronogramme"
focus "$editor"
xdotool key ctrl+w
quit_by_menu "$main"
echo "PASS: on 1280 x 1024 the editor and the Chronogramme open whole on the screen, beside the main window"

#!/bin/sh
# SPDX-License-Identifier: MIT
# Screenshots of the real windows for the documentation: the main window idle
# and during a conversion, and the About box. A window manager (openbox, when
# installed) draws the title bars.
# Usage: take_screenshots.sh VELLARO OUTDIR
set -u
[ $# -eq 2 ] || { echo "usage: $0 VELLARO OUTDIR" >&2; exit 2; }
case $1 in /*) vellaro=$1 ;; *) vellaro=$PWD/$1 ;; esac
case $2 in /*) out=$2 ;; *) out=$PWD/$2 ;; esac
. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool xprop import
mkdir -p "$out" "$work/mes feuilles" "$work/config"
export XDG_CONFIG_HOME="$work/config"
start_xvfb

wm_pid=
if command -v openbox >/dev/null 2>&1; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    # A window mapped before the manager has taken the screen is never framed.
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    wait_until 10 wm_ready || fail "openbox did not start"
fi
# Shoots window @1, with its frame when a window manager draws one, into @2.
shoot() {
    if [ -n "$wm_pid" ]; then import -frame -window "$1" "$2"; else import -window "$1" "$2"; fi
}

# A full sheet of 256 steps.
sheet="$work/mes feuilles/sequence.txt"
{
    printf 'Pas\tP0\tP1\tP2\tP3\r\n'
    i=0
    while [ $i -lt 255 ]; do printf '%d\t%d\t*\t%d\t1\r\n' $i $(( 255 - i )) $(( i % 16 )); i=$(( i + 1 )); done
    i=0
} >"$sheet"

cd "$work"
"$vellaro" >"$work/vellaro.log" 2>&1 &
app_pid=$!
main=$(await_window '^Vellaro $') || exit 1
xdotool mousemove 900 700 # keep the pointer off the windows
sleep 1 # let the window manager settle the frame
shoot "$main" "$out/screenshot-idle.png"

open_sheet_by_toolbar "$main" "$sheet" || exit 1
# The reading pass lasts about a quarter of a second: shoot it as it runs.
shoot "$main" "$out/screenshot-main.png"
wait_until 30 test -s "$work/mes feuilles/sequence.BIN" || fail "the conversion did not end"

eval "$(xdotool getwindowgeometry --shell "$main")"
click_in "$main" 42 $(( HEIGHT - 217 + 13 ))
about=$(await_window '^A Propos$') || exit 1
xdotool mousemove 900 700
sleep 1
shoot "$about" "$out/screenshot-about.png"
echo "screenshots in $out"
[ -n "$wm_pid" ] && kill "$wm_pid"

#!/bin/sh
# The Chronogramme in the real window, driven as a person would: a sheet with
# mistakes converted from the toolbar, the status bar's notice clicked, the
# window checked for the diagram's traces, put away with Escape and opened
# again with "Fichier" > "Chronogramme". With SHOTS, the screenshots are kept
# there for the documentation.
# Usage: chronogramme_window.sh VELLARO [SHOTS]
set -u
[ $# -ge 1 ] || { echo "usage: $0 VELLARO [SHOTS]" >&2; exit 2; }
case $1 in /*) vellaro=$1 ;; *) vellaro=$PWD/$1 ;; esac
shots=
[ $# -ge 2 ] && case $2 in /*) shots=$2 ;; *) shots=$PWD/$2 ;; esac
. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool import convert

mkdir -p "$work/feuilles" "$work/config"
export XDG_CONFIG_HOME="$work/config"
# Counting patterns on four pages, with three mistakes: a number too big, a
# word, and a value whose top bit the chip cannot hold.
sheet="$work/feuilles/motifs.txt"
{
    printf 'Pas\tP0\tP1\tP2\tP3\r\n'
    i=0
    while [ $i -lt 256 ]; do
        case $i in
            40) printf '300\t%d\t*\t1\r\n' $(( i / 2 % 128 )) ;;
            90) printf '%d\tdix\t%d\t1\r\n' $(( i % 128 )) $(( i / 8 % 128 )) ;;
            150) printf '%d\t%d\t200\t*\r\n' $(( i % 128 )) $(( i / 2 % 128 )) ;;
            *) hold=$(( i / 32 ))
               [ $(( i % 7 )) -eq 3 ] && hold='*'
               printf '%d\t%d\t%d\t%s\r\n' $(( i % 128 )) $(( i / 2 % 128 )) $(( i / 8 % 128 )) "$hold" ;;
        esac
        i=$(( i + 1 ))
    done
} >"$sheet"

start_xvfb
cd "$work"
"$vellaro" >"$work/vellaro.log" 2>&1 &
app_pid=$!
main=$(await_window '^Vellaro $') || exit 1
open_sheet_by_toolbar "$main" "$sheet" || exit 1
wait_until 30 test -s "$work/feuilles/motifs.BIN" || fail "no image beside the sheet"
xdotool mousemove 1000 760
sleep 0.5 # the notice comes with the end of the job
import -window "$main" "$work/main.png"

# How much of a picture is in the traces' blue.
blue_share() {
    convert "$1" -fuzz 12% -fill white -opaque '#1c4f9c' -fill black +opaque white \
        -negate -format '%[fx:mean]' info:
}
has_traces() {
    awk -v share="$(blue_share "$1")" 'BEGIN { exit !(share > 0.01) }'
}

# The notice sits in the second panel of the status bar, at the window's bottom.
eval "$(xdotool getwindowgeometry --shell "$main")"
click_in "$main" 90 $(( HEIGHT - 11 ))
window=$(await_window '^Chronogramme$' 10) || fail "the notice did not open the Chronogramme"
xdotool mousemove 1000 760
sleep 0.5
import -window "$window" "$work/chronogramme.png"
has_traces "$work/chronogramme.png" || fail "the Chronogramme shows no traces (blue share $(blue_share "$work/chronogramme.png"))"

focus "$window"
xdotool key Escape
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^Chronogramme\$' | grep -q ." ||
    fail "Escape did not put the Chronogramme away"

focus "$main"
before=$(app_windows)
xdotool key alt+f
wait_until 10 more_app_windows_than "$before" || fail "the Fichier menu did not open"
xdotool key c
window=$(await_window '^Chronogramme$' 10) || fail "Fichier > Chronogramme did not open it"
import -window "$window" "$work/again.png"
has_traces "$work/again.png" || fail "the Chronogramme opened from the menu shows no traces"

if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work/main.png" "$shots/screenshot-findings.png"
    cp "$work/chronogramme.png" "$shots/screenshot-chronogramme.png"
fi
quit_by_menu "$main"
echo "PASS: the notice and Fichier > Chronogramme open the diagram of $sheet"

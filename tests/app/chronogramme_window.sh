#!/bin/sh
# SPDX-License-Identifier: MIT
# The Chronogramme in the real window, driven as a person would: a sheet with
# mistakes converted from the toolbar, the status bar's notice clicked, the
# window checked for the diagram's traces, put away with Escape and opened
# again with "Fichier" > "Chronogramme"; on the way, it opens beside the main
# window, takes the zoom keys from its list, keeps its width whatever finding
# is chosen and keeps its label column when scrolled to the end. With SHOTS, the screenshots are kept
# there for the documentation.
# Usage: chronogramme_window.sh VELLARO [SHOTS]
set -u
[ $# -ge 1 ] || { echo "usage: $0 VELLARO [SHOTS]" >&2; exit 2; }
case $1 in /*) vellaro=$1 ;; *) vellaro=$PWD/$1 ;; esac
shots=
[ $# -ge 2 ] && case $2 in /*) shots=$2 ;; *) shots=$PWD/$2 ;; esac
# A screen with room beside the main window for the Chronogramme's width.
XVFB_SCREEN=1600x1000x24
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
            200) printf '%d\t%s\t1\t1\r\n' $(( i % 128 )) "$(printf 'x%.0s' $(seq 1 600))" ;;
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

# Beside the main window, not over it.
eval "$(xdotool getwindowgeometry --shell "$main")"
main_left=$X main_right=$(( X + WIDTH ))
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X" -ge "$main_right" ] || [ $(( X + WIDTH )) -le "$main_left" ] ||
    fail "the Chronogramme opened over the main window ($X..$(( X + WIDTH )) over $main_left..$main_right)"
width=$WIDTH

# The list has the keyboard (the notice chose its first finding), yet + zooms
# the diagram; choosing every finding in turn never widens the window.
focus "$window"
xdotool key plus plus plus plus plus plus plus plus plus plus
for _ in 1 2 3 4 5; do
    xdotool key Down
    sleep 0.2
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -eq "$width" ] || fail "choosing a finding made the window $WIDTH wide, not $width"
done
import -window "$window" "$work/zoomed.png"

# Scrolled to the end, the label column still shows its names and no trace.
click_in "$window" 500 300
xdotool key End
sleep 0.5
import -window "$window" "$work/end.png"
convert "$work/end.png" -crop 56x360+14+100 +repage "$work/labels.png"
dark=$(convert "$work/labels.png" -colorspace Gray -threshold 50% -negate -format '%[fx:mean]' info:)
awk -v share="$dark" 'BEGIN { exit !(share > 0.02) }' ||
    fail "scrolled to the end, the label column shows no names (dark share $dark)"
trace_blue=$(convert "$work/labels.png" -fuzz 12% -fill '#ff00ff' -opaque '#1c4f9c' -fuzz 0 \
    -fill white +opaque '#ff00ff' -fill black -opaque '#ff00ff' -negate -format '%[fx:mean]' info:)
awk -v share="$trace_blue" 'BEGIN { exit !(share < 0.002) }' ||
    fail "scrolled to the end, traces show through the label column"

focus "$window"
xdotool key Escape
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^Chronogramme\$' | grep -q ." ||
    fail "Escape did not put the Chronogramme away"

fichier_item "$main" c
window=$(await_window '^Chronogramme$' 10) || fail "Fichier > Chronogramme did not open it"
import -window "$window" "$work/again.png"
has_traces "$work/again.png" || fail "the Chronogramme opened from the menu shows no traces"

if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work/main.png" "$shots/screenshot-findings.png"
    cp "$work/chronogramme.png" "$shots/screenshot-chronogramme.png"
    cp "$work/zoomed.png" "$shots/screenshot-chronogramme-zoomed.png"
fi
quit_by_menu "$main"
echo "PASS: the notice and Fichier > Chronogramme open the diagram of $sheet"

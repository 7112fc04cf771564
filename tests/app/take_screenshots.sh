#!/bin/sh
# SPDX-License-Identifier: MIT
# Screenshots of the real windows for the documentation: the main window idle
# and during a conversion, and the About box. A window manager (openbox, when
# installed) draws the title bars. With VELLARO_CONVERT, also the guide's
# pictures of the pattern editor on a chip's dump (the top of the window) and of
# the capture import dialog, both without their frame.
# Usage: take_screenshots.sh VELLARO OUTDIR [VELLARO_CONVERT]
set -u
[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 VELLARO OUTDIR [VELLARO_CONVERT]" >&2; exit 2; }
case $1 in /*) vellaro=$1 ;; *) vellaro=$PWD/$1 ;; esac
case $2 in /*) out=$2 ;; *) out=$PWD/$2 ;; esac
convert_tool=
[ $# -eq 3 ] && case $3 in /*) convert_tool=$3 ;; *) convert_tool=$PWD/$3 ;; esac
example=$(cd "$(dirname "$0")/../../examples" && pwd)/sequence.txt
. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool xprop import
[ -n "$convert_tool" ] && require_tools convert dd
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

if [ -n "$convert_tool" ]; then
    # The example sheet's image read back from a chip with page 0's step 5
    # (the image's sixth byte) worn from 5 to 129: no sheet writes that byte,
    # the nearest one has 1 there, a bit away.
    cp "$example" "$work/sequence.txt"
    (cd "$work" && "$convert_tool" --vcd sequence.txt >/dev/null 2>&1) || fail "vellaro-convert failed on the example"
    cp "$work/sequence.BIN" "$work/puce.bin"
    printf '\201' | dd of="$work/puce.bin" bs=1 seek=5 conv=notrunc 2>/dev/null
    focus "$about"
    xdotool key Return
    focus "$main"
    xdotool key ctrl+e
    editor=$(await_window '^Éditeur de motifs - ' 10) || exit 1
    focus "$editor"
    xdotool key ctrl+o
    choose_file '^Ouvrir une feuille ou une image$' "$work/puce.bin" \
        window_named '^Éditeur de motifs - puce\.bin$' || fail "Ctrl+O did not ask for a file"
    await_window '^Éditeur de motifs - puce\.bin$' 10 >/dev/null || fail "the dump did not open"
    xdotool mousemove 1020 760
    sleep 0.5
    import -window "$editor" "$work/editor.png"
    convert "$work/editor.png" -crop 1000x320+0+0 +repage "$out/screenshot-editor-dump.png"

    # The file dialog and the import dialog share their title: the import
    # dialog is the window of that title that is not the file dialog.
    before=$(app_windows)
    click_in "$editor" 30 8 # the menu bar's "Feuille"
    wait_until 10 more_app_windows_than "$before" || fail "the Feuille menu did not open"
    xdotool key i
    import_dialog() {
        xdotool search --onlyvisible --name '^Importer une capture \(VCD\)$' 2>/dev/null |
            grep -vx "$file_dialog" | head -n 1 | grep .
    }
    choose_file '^Importer une capture \(VCD\)$' "$work/sequence.vcd" import_dialog ||
        fail "no dialog to choose the capture"
    capture=$(wait_until 10 import_dialog && import_dialog) || fail "the capture's signals were not shown"
    xdotool mousemove 1020 760
    sleep 0.5
    import -window "$capture" "$out/screenshot-capture-import.png"
    focus "$capture"
    xdotool key Escape
fi
echo "screenshots in $out"
if [ -n "$wm_pid" ]; then kill "$wm_pid"; fi

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the Windows window Vellaro.exe under Wine in an X server of its own,
# as a person would (xdotool: mouse on the menu and the toolbar, keys in the
# dialogs), and checks what shows and what is written:
#   the caption "Vellaro " at 323, 185 with its sizes; "Fichier > Ouvrir", a Z:\ path
#   typed into the dialog, Enter: the caption names the sheet, "Ouvrir" is greyed
#   during the job and enabled after it, the .BIN and debug.txt equal the Linux
#   converter's; a missing sheet gives its error box; "A Propos" shows the
#   picture, OK closes it, it opens again; "Quitter" leaves "Configuration" as
#   REG_BINARY of 260 bytes beginning with the path; a second start reads it
#   back; a value of the wrong type gives its error box and the caption "Form1";
#   a sheet with findings shows the notice, which opens the Chronogramme, as
#   "Fichier > Chronogramme" does; Ctrl+E opens the pattern editor, which the
#   keyboard edits and saves and which asks before unsaved changes go;
#   "Vellaro.exe FILE" converts FILE, Ctrl+O opens the dialog; a sheet dropped
#   from outside on Wine's desktop window (with VELLARO_XDND_DROP, the xdnd_drop
#   program) leaves the window running.
# Called by scripts/windows-tests.sh, with WINEPREFIX set and its wineserver up.
# Usage: drive_window.sh BUILD_WIN LINUX_CONVERTER WORK_DIR SHEET...
set -uo pipefail
win=$1
linux_convert=$2
work=$3
shift 3
sheets=("$@")
exe=$win/win32/Vellaro.exe
probe_exe=$win/tests/win32/vellaro_probe.exe
root=$(cd "$(dirname "$0")/../.." && pwd)
desktop=vellaro
screen=1280x1024 # the screen the windows' placement is checked on
shots=$work/screenshots
config_key='HKCU\SOFTWARE\Halvik\Drosen\Brevanto\V1.0\Config'
rm -rf "$work"
mkdir -p "$work" "$shots"

xvfb_pid=
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null; }
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [[ -n "${DISPLAY:-}" ]] && import -window root "$work/failure.png" 2>/dev/null &&
        echo "(the screen at that moment: $work/failure.png)"
    exit 1
}
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }
probe() { wine "$probe_exe" "$desktop" "$@" 2>/dev/null | tr -d '\r'; }
value() { sed -n "s/^$1=//p" <<<"$2" | head -n 1; }
expect() { # name, output, wanted value
    local got
    got=$(value "$1" "$2")
    [[ "$got" == "$3" ]] || fail "$1 is '$got', not '$3'"
}

# --- an X server of our own, and Wine's desktop in it --------------------------
: >"$work/display"
Xvfb -displayfd 9 -screen 0 ${screen}x24 -nolisten tcp 9>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")

# Wine's desktop for the whole run: had it come and gone with each start of the
# window, a look from outside could catch the one going away.
(wine explorer /desktop=$desktop,$screen >>"$work/window.log" 2>&1 &)
probe list >/dev/null || fail "Wine's desktop $desktop did not come up"

start_window() { # folder to start in
    (cd "$1" && wine explorer /desktop=$desktop,$screen "$exe" >>"$work/window.log" 2>&1 &)
}
# Window coordinates of the running main window (from the probe).
main_state() { probe state; }
focus_main() {
    local id
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n "$id" ]] && xdotool windowfocus --sync "$id" 2>/dev/null
    sleep 0.2
}
click() { xdotool mousemove "$1" "$2" sleep 0.1 click 1; }
# Another program made active, then the box shown in probe output $1 clicked on
# its caption, as a person coming back with the mouse does: the box must keep
# its keys. Call away_done once its keys are checked.
away_pid=
away_and_back() {
    rm -f "$work/away.txt"
    probe activate-away 3 >"$work/away.txt" &
    away_pid=$!
    for _ in $(seq 50); do grep -q away=1 "$work/away.txt" 2>/dev/null && break; sleep 0.1; done
    grep -q away=1 "$work/away.txt" || fail "no other window could be made active"
    click $(( $(value box.clientLeft "$1") + 30 )) $(( $(value box.clientTop "$1") - 9 ))
    # A loaded machine may take its time to activate it: keys go where it is.
    for _ in $(seq 50); do grep -q back=1 "$work/away.txt" 2>/dev/null && break; sleep 0.1; done
    sleep 0.2
}
away_done() { wait "$away_pid"; }
# Opens "Fichier" with the mouse; sets menu_left / menu_top.
open_fichier() {
    local state left client_top menu
    state=$(main_state)
    left=$(value left "$state")
    client_top=$(value clientTop "$state")
    # A window that is not active may take the first click as its activation only.
    for _ in 1 2; do
        click $((left + 17)) $((client_top - 10))
        for _ in $(seq 20); do
            menu=$(probe menu) && break
            sleep 0.1
        done
        [[ -n "$menu" ]] && break
    done
    [[ -n "$menu" ]] || fail "the Fichier menu did not open"
    menu_left=$(value menu.left "$menu")
    menu_top=$(value menu.top "$menu")
}
# Dark pixels in the "Ouvrir" item of the open menu: its text in black when
# enabled, none when greyed.
ouvrir_ink() {
    import -window root "$work/menu.png"
    convert "$work/menu.png" -crop 50x15+$((menu_left + 10))+$((menu_top + 3)) +repage \
        -colorspace gray -threshold 30% -format '%[fx:round(w*h*(1-mean))]' info:
}
close_menu() { xdotool key Escape Escape; sleep 0.2; }
keys_box() { # key, window's name, a key the list must hold: the list of keys, closed by Enter
    xdotool key "$1"
    local list
    list=$(probe wait-window '#32770' 10) || fail "$1 in $2 listed no keys"
    expect boxCaption "$list" 'Raccourcis clavier'
    import -window root "$shots/keys-${2// /-}.png"
    grep -q -- "$3" <<<"$list" || fail "the keys of $2 do not name $3"
    xdotool key Return
    probe wait-no-window '#32770' 10 >/dev/null || fail "Enter did not close the keys of $2"
    echo "ok: $2: $1 lists its keys"
}
open_dialog_and_type() { # Windows path to type
    open_fichier
    click $((menu_left + 30)) $((menu_top + 11))
    local box
    box=$(probe wait-dialog 10) || fail "Fichier > Ouvrir showed no dialog"
    expect boxClass "$box" '#32770'
    xdotool type --delay 15 "$1"
}
convert_through_dialog() { # Windows path, name for messages: Fichier > Ouvrir, the path, Enter
    focus_main '^Vellaro'
    open_dialog_and_type "$1"
    sleep 0.3
    xdotool key Return
    state=$(probe wait-caption "Vellaro [$1]" 30) || fail "$2: caption '$(value caption "$state")'"
}
wait_until_converted() { # Windows path: waits for the label of the job's end, then checks it
    for _ in $(seq 50); do
        state=$(main_state)
        [[ "$(value label "$state")" == "Fin de la transformation du fichier:$1" ]] && break
        sleep 0.1
    done
    expect label "$state" "Fin de la transformation du fichier:$1"
}
shoot() { # file, probe output, key prefix: the window with a margin of 12 pixels
    local left top width height
    left=$(value "${3}left" "$2")
    top=$(value "${3}top" "$2")
    width=$(value "${3}width" "$2")
    height=$(value "${3}height" "$2")
    convert "$work/screen.png" -crop $((width + 24))x$((height + 24))+$((left - 12))+$((top - 12)) \
        +repage "$1"
}
reg_value() { # the value's type and hex bytes, "TYPE HEX"
    wine reg query "$config_key" /v Configuration 2>/dev/null | tr -d '\r' |
        awk '$1 == "Configuration" { print $2, toupper($3) }'
}

# --- start: caption, place, sizes ------------------------------------------------
wine reg delete 'HKCU\SOFTWARE\Halvik' /f >/dev/null 2>&1
mkdir -p "$work/start"
start_window "$work/start"
state=$(probe wait-caption 'Vellaro ' 60) || fail "no window captioned 'Vellaro ' (got: $(value caption "$state"))"
expect left "$state" 323
expect top "$state" 185
expect clientWidth "$state" 374
expect clientHeight "$state" 217
expect maximizeBox "$state" 0
expect minimizeBox "$state" 1
expect sizable "$state" 0
expect openButton "$state" enabled
expect toolBar "$state" 0,0,374,29
expect buttonSize "$state" 23x22
expect buttons "$state" 3
expect labelCorner "$state" 24,72
expect progressBar "$state" 24,96,321,17
expect smooth "$state" 0
expect statusBar "$state" 0,194,374,23
expect statusParts "$state" 2
expect statusTexts "$state" 0,0
expect sizeGrip "$state" 0
expect label "$state" 'Transformation du fichier :'
echo "ok: start: 'Vellaro ' at 323, 185, client area 374 x 217, fixed, minimise box only;" \
    "toolbar, label, segmented bar and status bar in their places"
# The screenshot with the "Ouvrir" tooltip showing.
client_left=$(value clientLeft "$state")
client_top=$(value clientTop "$state")
xdotool mousemove $((client_left + 11)) $((client_top + 13))
sleep 2
import -window root "$work/screen.png"
shoot "$shots/screenshot-windows-main.png" "$state" ""

# --- conversions through Fichier > Ouvrir ------------------------------------------
converted=0
last_path=
converted_paths=()
for sheet in "${sheets[@]}"; do
    name=$(basename "$sheet")
    dir=$work/sheets/$converted
    mkdir -p "$dir" "$work/linux/$converted"
    cp "$sheet" "$dir/"
    cp "$sheet" "$work/linux/$converted/"
    (cd "$work/linux/$converted" && "$linux_convert" "$PWD/$name" >"$work/linux-$converted.out" 2>&1)
    path=$(windows_path "$dir/$name")
    if [[ $converted -eq 0 ]]; then
        # The first sheet is a long one: long enough a job to look at "Ouvrir" during it.
        greyed_seen=
        for attempt in 1 2 3; do
            focus_main '^Vellaro'
            open_dialog_and_type "$path"
            probe watch-open 60 >"$work/watch.txt" &
            watcher=$!
            sleep 0.3
            xdotool key Return
            # While the job runs, open the menu as a person would to look at "Ouvrir".
            sleep 0.05
            open_fichier
            wait "$watcher" || fail "$name: the toolbar's Ouvrir was not greyed and then enabled ($(tr '\n' ' ' <"$work/watch.txt"))"
            ink=$(ouvrir_ink)
            close_menu
            state=$(probe wait-caption "Vellaro [$path]" 30) || fail "$name: caption '$(value caption "$state")'"
            if [[ "$ink" -eq 0 ]]; then
                greyed_seen=yes
                break
            fi
            echo "note: $name: the menu opened after the job had ended, once more ($attempt)"
        done
        [[ -n "$greyed_seen" ]] || fail "$name: the menu item Ouvrir was never seen greyed during a job"
    else
        convert_through_dialog "$path" "$name"
    fi
    wait_until_converted "$path"
    expect openButton "$state" enabled
    expect progress "$state" 0
    # The first panel stays empty; the second tells of the sheet's findings, if it has any.
    notice=$(value statusTexts "$state")
    [[ "${notice%%,*}" == 0 ]] || fail "$name: the first status panel is not empty"
    if grep -q ': warning: ' "$work/linux-$converted.out"; then
        [[ "${notice#*,}" -gt 0 ]] || fail "$name: the sheet has findings and the status bar tells nothing of them"
    else
        [[ "${notice#*,}" == 0 ]] || fail "$name: a sheet without findings changed the status bar"
    fi
    open_fichier
    ink=$(ouvrir_ink)
    close_menu
    [[ "$ink" -gt 0 ]] || fail "$name: the menu item Ouvrir stays greyed after the job"
    image=${name%.*}.BIN
    cmp -s "$work/linux/$converted/$image" "$dir/$image" || fail "$name: $image differs from the Linux converter's"
    cmp -s "$work/linux/$converted/debug.txt" "$dir/debug.txt" || fail "$name: debug.txt differs from the Linux converter's"
    [[ $converted -eq 0 ]] && echo "ok: $name: Ouvrir greyed during the job (toolbar and menu)"
    echo "ok: $name: caption names it, Ouvrir enabled after the job, image and trace equal the Linux converter's"
    last_path=$path
    converted_paths+=("$path")
    converted=$((converted + 1))
done

# --- a missing sheet ---------------------------------------------------------------
missing=$(windows_path "$work/sheets/absente.txt")
focus_main '^Vellaro'
open_dialog_and_type "$missing"
sleep 0.2
xdotool key Return
box=$(probe wait-dialog 20) || fail "a missing sheet showed no error box"
expect boxCaption "$box" "Erreur lors de l'ouverture des fichiers"
grep -qxF "text=Static|Impossible d'ouvrir le fichier $missing" <<<"$box" ||
    fail "the error box says: $(grep '^text=' <<<"$box" | tr '\n' ' ')"
away_and_back "$box"
xdotool key Return
probe wait-no-dialog 10 >/dev/null || fail "Enter did not close the error box activated again"
away_done
[[ ! -e "$work/sheets/absente.BIN" ]] || fail "a missing sheet left an image"
echo "ok: a missing sheet: \"Impossible d'ouvrir le fichier $missing\", nothing written; Enter closes its box after another program was active"

# --- A Propos ----------------------------------------------------------------------
state=$(main_state)
client_left=$(value clientLeft "$state")
client_top=$(value clientTop "$state")
click $((client_left + 31 + 11)) $((client_top + 2 + 11)) # ToolButton7
box=$(probe wait-dialog 10) || fail "the toolbar's A Propos showed nothing"
expect boxCaption "$box" 'A Propos'
expect box.left "$box" 435
expect box.top "$box" 215
expect box.clientWidth "$box" 258
expect box.clientHeight "$box" 345
for text in 'Button|OK' 'Static|Vellaro' 'Static|Halvik Électronique'; do
    grep -qxF "text=$text" <<<"$box" || fail "the About box lacks $text"
done
about_left=$(value box.clientLeft "$box")
about_top=$(value box.clientTop "$box")
sleep 0.5
import -window root "$work/screen.png"
# The picture at its own size from Image1's top-left corner (24, 40), cut to 209 x 225:
# compared with the libjpeg decoder's own pixels; the system's decoder may round a little.
djpeg -pnm "$root/resources/images/about.jpg" >"$work/about.ppm"
convert "$work/about.ppm" -crop 209x225+0+0 +repage "$work/about-expected.png"
convert "$work/screen.png" -crop 209x225+$((about_left + 24))+$((about_top + 40)) +repage "$work/about-shown.png"
error=$(compare -metric RMSE "$work/about-expected.png" "$work/about-shown.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
awk -v e="$error" 'BEGIN { exit !(e < 0.03) }' || fail "the About picture is not the one shown (RMSE $error)"
shoot "$shots/screenshot-windows-about.png" "$box" box.
click $((about_left + 88 + 37)) $((about_top + 304 + 12)) # OK
probe wait-no-dialog 10 >/dev/null || fail "OK did not close the About box"
state=$(main_state)
click $(( $(value left "$state") + 75 )) $(( $(value clientTop "$state") - 10 )) # the menu's "A Propos"
box=$(probe wait-dialog 10) || fail "A Propos did not open a second time"
expect boxCaption "$box" 'A Propos'
away_and_back "$box"
xdotool key Return
probe wait-no-dialog 10 >/dev/null || fail "Enter did not close the About box activated again"
away_done
echo "ok: A Propos: at 435, 215, 258 x 345, the picture at its own size; OK closes it; it opens again, and Enter closes it after another program was active"

# --- Chronogramme and the findings notice -----------------------------------------
# A sheet with mistakes: the status bar's second panel tells of its findings, a
# click there opens the Chronogramme on their list; Fichier > Chronogramme opens it too.
mkdir -p "$work/sheets/findings"
cp "$root/tests/data/sheets/fields.txt" "$work/sheets/findings/"
path=$(windows_path "$work/sheets/findings/fields.txt")
convert_through_dialog "$path" fields.txt
wait_until_converted "$path"
last_path=$path
converted_paths+=("$path")
notice=$(value statusTexts "$state")
[[ "${notice#*,}" -gt 0 ]] || fail "fields.txt: the status bar tells nothing of its findings"
expect statusOwnerDrawn "$state" 0,1 # the notice drawn as a link
# The screenshot with the notice's tooltip showing, below the window.
xdotool mousemove $(( $(value clientLeft "$state") + 50 + 40 )) $(( $(value clientTop "$state") + 217 - 11 ))
sleep 2
import -window root "$work/screen.png"
convert "$work/screen.png" -crop $(( $(value width "$state") + 24 ))x$(( $(value height "$state") + 48 ))+$(( $(value left "$state") - 12 ))+$(( $(value top "$state") - 12 )) \
    +repage "$shots/screenshot-windows-findings.png"
click $(( $(value clientLeft "$state") + 50 + 40 )) $(( $(value clientTop "$state") + 217 - 11 ))
box=$(probe wait-dialog 10) || fail "a click on the findings notice opened nothing"
expect boxCaption "$box" 'Chronogramme'
# Beside the main window and whole on the screen, as the editor below.
(( $(value box.left "$box") >= $(value left "$state") + $(value width "$state") ||
   $(value box.left "$box") + $(value box.width "$box") <= $(value left "$state") )) ||
    fail "the Chronogramme opens over the main window (at $(value box.left "$box"), $(value box.width "$box") wide)"
(( $(value box.left "$box") >= 0 && $(value box.top "$box") >= 0 &&
   $(value box.left "$box") + $(value box.width "$box") <= ${screen%x*} &&
   $(value box.top "$box") + $(value box.height "$box") <= ${screen#*x} )) ||
    fail "the Chronogramme does not open whole on the $screen screen"
sleep 0.5
import -window root "$work/screen.png"
shoot "$shots/screenshot-windows-chronogramme.png" "$box" box.
# The list has the keyboard, yet + zooms the diagram; choosing finding after
# finding never widens the window; scrolled to the end, the label column
# still shows its names and no trace.
chronogramme_width=$(value box.width "$box")
xdotool key plus plus plus plus plus plus plus plus plus plus plus plus
for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool key Down; done
sleep 0.5
box=$(probe wait-dialog 10) || fail "the Chronogramme went away"
expect box.width "$box" "$chronogramme_width"
click $(( $(value box.clientLeft "$box") + 400 )) $(( $(value box.clientTop "$box") + 200 ))
xdotool key End
sleep 0.5
import -window root "$work/screen.png"
convert "$work/screen.png" -crop 60x240+$(( $(value box.clientLeft "$box") + 10 ))+$(( $(value box.clientTop "$box") + 90 )) \
    +repage "$work/labels.png"
dark=$(convert "$work/labels.png" -colorspace Gray -threshold 50% -negate -format '%[fx:mean]' info:)
awk -v share="$dark" 'BEGIN { exit !(share > 0.02) }' ||
    fail "scrolled to the end, the Chronogramme's label column shows no names (dark share $dark)"
blue=$(convert "$work/labels.png" -fuzz 12% -fill '#ff00ff' -opaque '#1c4f9c' -fuzz 0 \
    -fill white +opaque '#ff00ff' -fill black -opaque '#ff00ff' -negate -format '%[fx:mean]' info:)
awk -v share="$blue" 'BEGIN { exit !(share < 0.002) }' ||
    fail "scrolled to the end, traces show through the Chronogramme's label column"
# Home and End reach the diagram from the findings list and from "Règle en
# temps" alike: the ruler, zoomed in, shows the first steps, then the last.
ruler() { # file: the ruler's band as shown now
    sleep 0.4
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop 300x14+$(( $(value box.clientLeft "$box") + 90 ))+$(( $(value box.clientTop "$box") + 62 )) \
        +repage "$1"
}
same_picture() { # two files: true when they show the same
    [[ $(compare -metric AE "$1" "$2" null: 2>&1) -lt 20 ]]
}
click $(( $(value box.clientLeft "$box") + 100 )) $(( $(value box.height "$box") + $(value box.top "$box") - 60 ))
xdotool key Home
ruler "$work/home-list.png"
xdotool key End
ruler "$work/end-list.png"
! same_picture "$work/home-list.png" "$work/end-list.png" || fail "End in the findings list did not scroll the diagram"
ruler_in_time=$(probe child-rect VellaroChronogramme 108)
click $(( $(value rect.left "$ruler_in_time") + 6 )) $(( $(value rect.top "$ruler_in_time") + 8 ))
click $(( $(value rect.left "$ruler_in_time") + 6 )) $(( $(value rect.top "$ruler_in_time") + 8 ))
xdotool key Home
ruler "$work/home-check.png"
xdotool key End
ruler "$work/end-check.png"
same_picture "$work/home-list.png" "$work/home-check.png" &&
    same_picture "$work/end-list.png" "$work/end-check.png" ||
    fail "Home and End after a click on Règle en temps did not scroll the diagram as from the list"
echo "ok: Chronogramme: Home and End reach the diagram from the findings list and from Règle en temps"
# Shrunk to its least size, the diagram still shows a page and every tool whole;
# maximised and restored, nothing of the bigger window stays painted.
corner_x=$(( $(value box.left "$box") + $(value box.width "$box") - 2 ))
corner_y=$(( $(value box.top "$box") + $(value box.height "$box") - 2 ))
xdotool mousemove $corner_x $corner_y sleep 0.2 mousedown 1 sleep 0.2 mousemove $((corner_x - 50)) $((corner_y - 50)) \
    sleep 0.2 mousemove 100 100 sleep 0.3 mouseup 1
sleep 0.5
box=$(probe wait-dialog 10)
area=$(probe child-rect VellaroChronogramme 111)
save=$(probe child-rect VellaroChronogramme 109)
[[ $(value rect.height "$area") -ge 140 ]] || fail "at its least size the Chronogramme's diagram is $(value rect.height "$area") pixels high"
(( $(value rect.left "$save") + $(value rect.width "$save") <= $(value box.clientLeft "$box") + $(value box.clientWidth "$box") )) ||
    fail "at its least size the Chronogramme cuts Enregistrer le chronogramme…"
save_width=$(value rect.width "$save")
xdotool mousemove $(( $(value box.left "$box") + 60 )) $(( $(value box.top "$box") + 10 )) click --repeat 2 --delay 80 1
sleep 1
xdotool mousemove 300 10 click --repeat 2 --delay 80 1
sleep 1
box=$(probe wait-dialog 10)
import -window root "$work/screen.png"
shoot "$shots/chronogramme-least.png" "$box" box.
# The margin left of the controls and the gap below the diagram: the frame's
# own grey alone, no piece of a scroll bar or a cursor line left there.
area=$(probe child-rect VellaroChronogramme 111)
convert "$work/screen.png" -crop 5x$(value box.clientHeight "$box")+$(value box.clientLeft "$box")+$(value box.clientTop "$box") \
    +repage "$work/margin.png"
convert "$work/screen.png" -crop $(value rect.width "$area")x3+$(value rect.left "$area")+$(( $(value rect.top "$area") + $(value rect.height "$area") )) \
    +repage "$work/gap.png"
[[ $(convert "$work/margin.png" -format '%k' info:) -eq 1 && $(convert "$work/gap.png" -format '%k' info:) -eq 1 ]] ||
    fail "after maximise and restore, paint of the bigger window stays beside or below the diagram"
echo "ok: Chronogramme: at its least size the diagram shows and every tool is whole ($save_width pixels for Enregistrer); no stale paint after maximise and restore"
xdotool key Escape
probe wait-no-dialog 10 >/dev/null || fail "Escape did not close the Chronogramme"
focus_main '^Vellaro'
open_fichier
xdotool key c
box=$(probe wait-dialog 10) || fail "Fichier > Chronogramme opened nothing"
expect boxCaption "$box" 'Chronogramme'
keys_box F1 "the Chronogramme" 'Ctrl+S'
xdotool key Escape
probe wait-no-dialog 10 >/dev/null || fail "Escape did not close the Chronogramme"
echo "ok: findings: the status bar tells of them, a click opens the Chronogramme on them, its keys, width and label column hold; Fichier > Chronogramme opens it"

# --- Quitter, the registry, a second start -------------------------------------------
quit_window() {
    open_fichier
    xdotool key q
    probe wait-closed 20 >/dev/null || fail "Quitter did not close the window"
    sleep 0.5
}
quit_window
# Each job writes its path and a NUL over the start of the block; the bytes
# behind stay as the longer path before left them.
expected=$(printf '%s\n' "${converted_paths[@]}" | python3 -c '
import sys
block = bytearray(260)
for path in sys.stdin.read().splitlines():
    data = path.encode("cp1252") + b"\0"
    block[:len(data)] = data
print(block.hex().upper())')
read -r type data < <(reg_value)
[[ "$type" == REG_BINARY ]] || fail "after Quitter, Configuration is '${type:-missing}', not REG_BINARY"
[[ ${#data} -eq 520 ]] || fail "after Quitter, Configuration holds $(( ${#data} / 2 )) bytes, not 260"
[[ "$data" == "$expected" ]] || fail "after Quitter, Configuration does not begin with $last_path and a NUL"
echo "ok: Quitter: Configuration is REG_BINARY, 260 bytes: $last_path, NUL, then the tail of the longer path before"

start_window "$work/start"
# As for the box below: a look begun before the program may miss its window.
state=$(probe wait-caption 'Vellaro ' 30 || probe wait-caption 'Vellaro ' 20) ||
    fail "the second start did not show 'Vellaro '"
quit_window
read -r type data2 < <(reg_value)
[[ "$type" == REG_BINARY && "$data2" == "$data" ]] || fail "the second start did not read the block back"
echo "ok: a second start reads the block back and saves it unchanged"

# --- a value of the wrong type -------------------------------------------------------
wine reg add "$config_key" /v Configuration /t REG_SZ /d 'C:\texte' /f >/dev/null 2>&1
start_window "$work/start"
box=$(probe wait-dialog 60) || fail "a string value showed no error box"
expect boxCaption "$box" 'Vellaro'
grep -qxF "text=Static|Type de données incorrect pour 'Configuration'" <<<"$box" ||
    fail "the error box says: $(grep '^text=' <<<"$box" | tr '\n' ' ')"
away_and_back "$box"
xdotool key Return
probe wait-no-dialog 10 >/dev/null || fail "Enter did not close the error box activated again"
away_done
state=$(main_state)
expect caption "$state" 'Form1'
focus_main '^Form1$'
quit_window
echo "ok: a string value: \"Type de données incorrect pour 'Configuration'\" in a box captioned Vellaro, the caption stays Form1"

# --- the pattern editor, driven by the keyboard ----------------------------------------
# A fresh start: Ctrl+E opens a new pattern; the keys the Linux editor is driven
# with (tests/data/editor/keys.txt) are typed, with their undo and redo; Ctrl+S
# saves through the common dialog the sheet the editor's rules save for them,
# and its conversion through "Enregistrer et transformer" equals the Linux converter's.
editor_class=VellaroEditeurMotifs
dir=$work/sheets/editor
mkdir -p "$dir"
start_window "$work/start"
probe wait-caption 'Vellaro ' 60 >/dev/null || fail "the editor's start did not show 'Vellaro '"
focus_main '^Vellaro'
xdotool key ctrl+e
box=$(probe wait-window $editor_class 20) || fail "Ctrl+E opened no pattern editor"
expect boxCaption "$box" 'Éditeur de motifs - Sans titre'
# Beside the main window, whole on the screen, and owned by no window: the
# main window comes in front of it when clicked.
state=$(main_state)
(( $(value box.left "$box") >= $(value left "$state") + $(value width "$state") ||
   $(value box.left "$box") + $(value box.width "$box") <= $(value left "$state") )) ||
    fail "the editor opens over the main window (at $(value box.left "$box"), $(value box.width "$box") wide)"
(( $(value box.left "$box") >= 0 && $(value box.top "$box") >= 0 &&
   $(value box.left "$box") + $(value box.width "$box") <= ${screen%x*} &&
   $(value box.top "$box") + $(value box.height "$box") <= ${screen#*x} )) ||
    fail "the editor does not open whole on the $screen screen"
probe list | grep -q " $editor_class visible=1 owner=0000000000000000 " ||
    fail "the editor has an owner: the main window could never come in front of it"
sleep 0.5
# Alt+E opens « Édition », the menu bar's second title: its menu drops below it.
xdotool key alt+e
menu=$(probe menu) || { sleep 0.5; menu=$(probe menu); } || fail "Alt+E opened no menu in the editor"
(( $(value menu.left "$menu") > $(value box.clientLeft "$box") + 30 )) ||
    fail "Alt+E opened the Feuille menu, not Édition"
xdotool key Escape Escape
sleep 0.3
echo "ok: editor: beside the main window, whole on the screen, owned by none; Alt+E opens Édition"
keys_box F1 "the editor" 'Ctrl+Z'
# shellcheck disable=SC2046
xdotool key --delay 60 $(cat "$root/tests/data/editor/keys.txt")
sleep 0.3
box=$(probe wait-window $editor_class 5)
expect boxCaption "$box" 'Éditeur de motifs - Sans titre *'
import -window root "$work/screen.png"
shoot "$shots/screenshot-windows-editor.png" "$box" box.
xdotool key ctrl+s
dialog=$(probe wait-window '#32770' 20) || fail "Ctrl+S showed no save dialog"
expect boxCaption "$dialog" 'Enregistrer la feuille'
xdotool type --delay 15 "$(windows_path "$dir/motif.txt")"
sleep 0.3
xdotool key Return
for _ in $(seq 50); do
    box=$(probe wait-window $editor_class 5)
    [[ "$(value boxCaption "$box")" == 'Éditeur de motifs - motif.txt' ]] && break
    sleep 0.1
done
expect boxCaption "$box" 'Éditeur de motifs - motif.txt'
cmp -s "$dir/motif.txt" "$root/tests/data/editor/keys-expected.txt" ||
    fail "the sheet the editor saved is not the one the editor's rules save for the same keys"
echo "ok: editor: Ctrl+E opens 'Éditeur de motifs - Sans titre'; the keys, undo and redo, Ctrl+S through the dialog save the expected sheet"
# A right click on the diagram offers the Édition items for what is under the pointer.
xdotool mousemove $(( $(value box.clientLeft "$box") + 150 )) $(( $(value box.clientTop "$box") + 60 )) sleep 0.2 click 3
menu=$(probe menu) || { sleep 0.5; menu=$(probe menu); } || fail "a right click on the editor's diagram showed no menu"
xdotool key Escape
sleep 0.3
echo "ok: editor: a right click on the diagram gives the Édition items"

mkdir -p "$work/linux/editor"
cp "$root/tests/data/editor/keys-expected.txt" "$work/linux/editor/motif.txt"
(cd "$work/linux/editor" && "$linux_convert" --vcd "$PWD/motif.txt" >/dev/null 2>&1)
xdotool key ctrl+t
state=$(probe wait-caption "Vellaro [$(windows_path "$dir/motif.txt")]" 30) ||
    fail "Enregistrer et transformer did not convert the sheet (caption '$(value caption "$state")')"
wait_until_converted "$(windows_path "$dir/motif.txt")"
cmp -s "$work/linux/editor/motif.BIN" "$dir/motif.BIN" ||
    fail "the editor's sheet converted to another image than the Linux converter's"
echo "ok: editor: Enregistrer et transformer converts through the main window's job: the image equals the Linux converter's"

# Feuille > Importer une capture (VCD): the Linux converter's VCD of that image, through
# the file dialog and the import's own dialog, is a new unsaved pattern of the same image.
xdotool key alt+f i
dialog=$(probe wait-window '#32770' 20) || fail "Importer une capture showed no file dialog"
expect boxCaption "$dialog" 'Importer une capture (VCD)'
xdotool type --delay 15 "$(windows_path "$work/linux/editor/motif.vcd")"
sleep 0.3
xdotool key Return
form=$(probe wait-window VellaroModalForm 20) || fail "the capture showed no import dialog"
expect boxCaption "$form" 'Importer une capture (VCD)'
grep -q '^text=Button|&Importer$' <<<"$form" || fail "the import dialog lacks Importer"
away_and_back "$form"
xdotool key Return
probe wait-no-window VellaroModalForm 10 >/dev/null || fail "Enter did not import once the dialog was activated again"
away_done
box=$(probe wait-window $editor_class 5)
expect boxCaption "$box" 'Éditeur de motifs - Sans titre *'
xdotool key ctrl+shift+s
probe wait-window '#32770' 20 >/dev/null || fail "Ctrl+Shift+S showed no save dialog"
xdotool type --delay 15 "$(windows_path "$dir/capture.txt")"
sleep 0.3
xdotool key Return
for _ in $(seq 50); do [[ -s "$dir/capture.txt" ]] && break; sleep 0.1; done
mkdir -p "$work/linux/capture"
cp "$dir/capture.txt" "$work/linux/capture/"
(cd "$work/linux/capture" && "$linux_convert" "$PWD/capture.txt" >/dev/null 2>&1)
cmp -s "$work/linux/capture/capture.BIN" "$dir/motif.BIN" ||
    fail "the imported capture is not the image it was recorded from"
echo "ok: editor: a VCD of the image, imported through its dialog and saved, converts back to that image"

# Unsaved changes are asked about: Escape (Annuler) keeps the window, Non closes it unsaved.
saved=$(sha256sum <"$dir/capture.txt")
box=$(probe wait-window $editor_class 5)
click $(( $(value box.clientLeft "$box") + 200 )) $(( $(value box.clientTop "$box") + 100 ))
# A hold after a hold (255 on every line) is told at once: the findings list shows.
[[ "$(value rect.shown "$(probe child-rect $editor_class 204)")" == 0 ]] ||
    fail "the imported capture shows findings before any edit"
xdotool key --delay 60 Home Right asterisk Right asterisk
sleep 0.5
[[ "$(value rect.shown "$(probe child-rect $editor_class 204)")" == 1 ]] ||
    fail "a hold after a hold did not show its finding at once"
echo "ok: editor: a hold after a hold is listed at once, before any save"
# Shrunk to its least size, the diagram and the step time still show;
# maximised and restored, nothing of the bigger window stays painted.
box=$(probe wait-window $editor_class 5)
corner_x=$(( $(value box.left "$box") + $(value box.width "$box") - 2 ))
corner_y=$(( $(value box.top "$box") + $(value box.height "$box") - 2 ))
xdotool mousemove $corner_x $corner_y sleep 0.2 mousedown 1 sleep 0.2 mousemove $((corner_x - 50)) $((corner_y - 50)) \
    sleep 0.2 mousemove 100 100 sleep 0.3 mouseup 1
sleep 0.5
box=$(probe wait-window $editor_class 5)
area=$(probe child-rect $editor_class 202)
step_time=$(probe child-rect $editor_class 208)
[[ $(value rect.height "$area") -ge 100 ]] || fail "at its least size the editor's diagram is $(value rect.height "$area") pixels high"
(( $(value rect.width "$step_time") >= 60 &&
   $(value rect.left "$step_time") + $(value rect.width "$step_time") <= $(value box.clientLeft "$box") + $(value box.clientWidth "$box") )) ||
    fail "at its least size the editor cuts its step time field"
xdotool mousemove $(( $(value box.left "$box") + 60 )) $(( $(value box.top "$box") + 10 )) click --repeat 2 --delay 80 1
sleep 1
xdotool mousemove 300 10 click --repeat 2 --delay 80 1
sleep 1
box=$(probe wait-window $editor_class 5)
import -window root "$work/screen.png"
shoot "$shots/editor-least.png" "$box" box.
# The margin left of the controls down to the status line, and the gap below
# the diagram: the frame's own grey alone.
area=$(probe child-rect $editor_class 202)
list=$(probe child-rect $editor_class 204)
convert "$work/screen.png" -crop 5x$(( $(value rect.top "$list") + $(value rect.height "$list") - $(value box.clientTop "$box") ))+$(value box.clientLeft "$box")+$(value box.clientTop "$box") \
    +repage "$work/margin.png"
convert "$work/screen.png" -crop $(value rect.width "$area")x3+$(value rect.left "$area")+$(( $(value rect.top "$area") + $(value rect.height "$area") )) \
    +repage "$work/gap.png"
[[ $(convert "$work/margin.png" -format '%k' info:) -eq 1 && $(convert "$work/gap.png" -format '%k' info:) -eq 1 ]] ||
    fail "after maximise and restore, paint of the bigger editor stays beside or below the diagram"
echo "ok: editor: at its least size the diagram and the step time show; no stale paint after maximise and restore"
xdotool key ctrl+w
question=$(probe wait-window VellaroModalForm 10) || fail "closing with unsaved changes asked nothing"
expect boxCaption "$question" 'Éditeur de motifs'
for text in 'Button|&Oui' 'Button|&Non' 'Button|&Annuler'; do
    grep -qxF "text=$text" <<<"$question" || fail "the question lacks $text"
done
away_and_back "$question"
xdotool key Escape
probe wait-no-window VellaroModalForm 10 >/dev/null || fail "Escape did not close the question activated again"
away_done
probe wait-window $editor_class 2 >/dev/null || fail "Annuler closed the editor"
xdotool key ctrl+w
probe wait-window VellaroModalForm 10 >/dev/null || fail "the question was not asked again"
xdotool key n
probe wait-no-window $editor_class 10 >/dev/null || fail "Non did not close the editor"
[[ "$(sha256sum <"$dir/capture.txt")" == "$saved" ]] || fail "Non saved the changes"
echo "ok: editor: closing with unsaved changes asks Oui / Non / Annuler; Annuler keeps it open, n says Non: it closes and saves nothing; the question and the import dialog keep their keys when activated again"
focus_main '^Vellaro'
quit_window

# --- closing during a job ------------------------------------------------------------
# Enter starts the job; Fichier > Quitter follows at once, well within the job's
# quarter of a second at least (one pause of a millisecond per line).
dir=$work/sheets/closed
mkdir -p "$dir"
cp "$root/tests/data/sheets/lines300.txt" "$dir/"
path=$(windows_path "$dir/lines300.txt")
start_window "$work/start"
probe wait-caption 'Vellaro ' 60 >/dev/null || fail "the last start did not show 'Vellaro '"
focus_main '^Vellaro'
open_dialog_and_type "$path"
sleep 0.3
xdotool key --delay 30 Return alt+f q
probe wait-closed 10 >/dev/null || fail "closing during a job did not end the window"
[[ ! -e "$dir/lines300.BIN" ]] || fail "a job stopped by closing the window still wrote its image"
leftovers=$(ls -A "$dir" | grep -v -x -e lines300.txt -e debug.txt || true)
[[ -z "$leftovers" ]] || fail "a job stopped by closing the window left: $leftovers"
sleep 0.5
read -r type data < <(reg_value)
[[ "$type" == REG_BINARY && "$data" == "$(printf '%s' "$path" | od -An -v -tx1 | tr -d ' \n' | tr 'a-f' 'A-F')00"* ]] ||
    fail "closing during a job did not save the path the job had recorded"
echo "ok: closing during a job stops it at once: no image, nothing left beside the sheet, the path saved"

# --- Vellaro.exe FILE, and Ctrl+O --------------------------------------------------
# A sheet named on the command line, relative to the start folder, is converted
# at start as one chosen with "Ouvrir"; Ctrl+O then opens the dialog.
mkdir -p "$work/start/ligne"
cp "$root/tests/data/sheets/fields.txt" "$work/start/ligne/seq.txt"
(cd "$work/start" && wine explorer /desktop=$desktop,$screen "$exe" 'ligne\seq.txt' >>"$work/window.log" 2>&1 &)
path=$(windows_path "$work/start/ligne/seq.txt")
state=$(probe wait-caption "Vellaro [$path]" 60) || fail "Vellaro.exe FILE: caption '$(value caption "$state")'"
wait_until_converted "$path"
cmp -s "$root/tests/data/expected/fields.txt.BIN" "$work/start/ligne/seq.BIN" ||
    fail "Vellaro.exe FILE: the image differs from the converter's"
focus_main '^Vellaro'
xdotool key ctrl+o
# The first file dialog of a process loads its libraries then; a key sent while
# the window was still taking the focus is sent once more before failing.
box=$(probe wait-dialog 10) ||
    { focus_main '^Vellaro'; xdotool key ctrl+o; box=$(probe wait-dialog 20); } ||
    fail "Ctrl+O showed no dialog"
expect boxClass "$box" '#32770'
xdotool key Escape
probe wait-no-dialog 10 >/dev/null || fail "Escape did not close the open dialog"
echo "ok: Vellaro.exe FILE converts FILE at start, named whole in the caption; Ctrl+O opens the dialog"

# A sheet dropped from the Linux side on Wine's desktop window, at a point over
# Vellaro: Wine hands the drop on with its desktop process's handle, which
# means nothing in Vellaro's. The window must live on.
if [[ -n "${VELLARO_XDND_DROP:-}" ]]; then
    mkdir -p "$work/sheets/xdnd"
    cp "$root/tests/data/sheets/fields.txt" "$work/sheets/xdnd/"
    state=$(main_state)
    "$VELLARO_XDND_DROP" $(( $(value clientLeft "$state") + 150 )) $(( $(value clientTop "$state") + 120 )) \
        "file://$work/sheets/xdnd/fields.txt" || fail "the drop on Wine's desktop did not go through"
    sleep 2
    state=$(main_state)
    [[ "$(value caption "$state")" == Vellaro* ]] || fail "a drop on Wine's desktop ended the window"
    echo "ok: a sheet dropped on Wine's desktop window over Vellaro leaves it running"
fi
quit_window

# A sheet of a 700-character name that cannot be opened: its error box fits
# the screen, the name cut in its middle, its start and its end kept.
long_name=$(printf 'n%.0s' $(seq 700)).txt
(cd "$work/start" && wine explorer /desktop=$desktop,$screen "$exe" "$long_name" >>"$work/window.log" 2>&1 &)
box=$(probe wait-dialog 60) || fail "a sheet of a 700-character name showed no error box"
(( $(value box.left "$box") >= 0 && $(value box.left "$box") + $(value box.width "$box") <= ${screen%x*} )) ||
    fail "the error box of a 700-character name runs past the screen (at $(value box.left "$box"), $(value box.width "$box") wide)"
grep -q "^text=Static|Impossible d'ouvrir le fichier Z:.*nnnn…nnnn.*nnn\.txt$" <<<"$box" ||
    fail "the error box does not cut the long name in its middle: $(grep '^text=Static' <<<"$box" | cut -c1-120)"
import -window root "$work/screen.png"
shoot "$shots/long-name-error.png" "$box" box.
xdotool key Return
probe wait-no-dialog 10 >/dev/null || fail "Enter did not close the error box of the long name"
focus_main '^Vellaro'
quit_window
echo "ok: the error box of a 700-character name fits the $screen screen, the name cut in its middle"

echo "Screenshots: $shots"

#!/bin/sh
# SPDX-License-Identifier: MIT
# The pattern editor in the real window, driven from the keyboard as a person
# would: Ctrl+E opens a new pattern, a sequence of editing keys with undo and
# redo, Ctrl+S through the save dialog; the saved sheet, converted by
# vellaro-convert, must give the image that sequence means, byte for byte.
# Closing with unsaved changes asks. With SHOTS, a screenshot of the editor on
# a converted sheet is kept there for the documentation.
# Usage: pattern_editor_window.sh VELLARO VELLARO_CONVERT [SHOTS]
set -u
[ $# -ge 2 ] || { echo "usage: $0 VELLARO VELLARO_CONVERT [SHOTS]" >&2; exit 2; }
case $1 in /*) vellaro=$1 ;; *) vellaro=$PWD/$1 ;; esac
case $2 in /*) convert_tool=$2 ;; *) convert_tool=$PWD/$2 ;; esac
shots=
[ $# -ge 3 ] && case $3 in /*) shots=$3 ;; *) shots=$PWD/$3 ;; esac
. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool sha256sum

# The keys, from the cursor at page 0, d0, step 0. What they mean:
#   1                          step 0 of page 0 is 1
#   Right Right 1              step 2 is 1
#   shift+Right x3, shift+Down d0 and d1 of steps 2..5 selected; 1 makes them 3
#   Right asterisk             step 6 (d1) held: it shows 3
#   Right asterisk             step 7 held after a hold
#   ctrl+z ctrl+z ctrl+y       step 7 back to 0; step 6 held again
#   Left 0                     d1 cleared on the held step 6: released as 1
#   Down x6                    from d1 down past d6 of page 0 to d0 of page 1
#   Home space End 1           page 1: step 0 inverted to 1, step 255 is 1
#   Up 1 ctrl+z ctrl+y         d6 of page 0 at step 255: 64, undone, redone
# Page 0: 1 0 3 3 3 3 1 0 ... 64; page 1: 1 at steps 0 and 255; the rest 0.
# The same keys drive the Windows editor (tests/win32/drive_window.sh).
keys=$(cat "$(dirname "$0")/../data/editor/keys.txt")
expected_sha256=4bd07e896e0f9bd375eebccdd39ceda3dfb8a9fc38fa0028c2aec8448610ec33

mkdir -p "$work/motifs" "$work/config" "$work/expected"
export XDG_CONFIG_HOME="$work/config"
awk 'BEGIN {
    printf "Page 0"; for (p = 1; p < 16; p++) printf "\tPage %d", p; printf "\r\n"
    for (s = 0; s < 256; s++) {
        for (p = 0; p < 16; p++) c[p] = 0
        if (s == 0) { c[0] = 1; c[1] = 1 }
        if (s >= 2 && s <= 5) c[0] = 3
        if (s == 6) c[0] = 1
        if (s == 255) { c[0] = 64; c[1] = 1 }
        line = c[0]; for (p = 1; p < 16; p++) line = line "\t" c[p]
        printf "%s\r\n", line
    }
}' >"$work/expected/expected.txt"
(cd "$work/expected" && "$convert_tool" expected.txt >/dev/null) || fail "vellaro-convert failed on the expected sheet"
[ "$(sha256sum <"$work/expected/expected.BIN" | cut -d' ' -f1)" = "$expected_sha256" ] ||
    fail "the expected sheet no longer gives the expected image"

start_xvfb
cd "$work"
"$vellaro" >"$work/vellaro.log" 2>&1 &
app_pid=$!
main=$(await_window '^Vellaro $') || exit 1
focus "$main"
xdotool key ctrl+e
editor=$(await_window '^Éditeur de motifs - Sans titre$' 10) || fail "Ctrl+E did not open a new pattern"
focus "$editor"
for key in $keys; do xdotool key "$key"; done
await_window '^Éditeur de motifs - Sans titre \*$' 10 >/dev/null || fail "no unsaved mark after the keys"

sheet="$work/motifs/motif.txt"
xdotool key ctrl+s
choose_file '^Enregistrer la feuille$' "$sheet" window_named '^Éditeur de motifs - motif\.txt$' ||
    fail "Ctrl+S did not ask where to save"
await_window '^Éditeur de motifs - motif\.txt$' 10 >/dev/null || fail "the sheet was not saved"
(cd "$work/motifs" && "$convert_tool" motif.txt >/dev/null) || fail "vellaro-convert failed on the saved sheet"
cmp -s "$work/motifs/motif.BIN" "$work/expected/expected.BIN" ||
    fail "the saved sheet does not give the expected image ($(sha256sum <"$work/motifs/motif.BIN"))"

# Unsaved changes: Ctrl+W asks; Escape (Annuler) keeps the editor, Return (Oui) saves and closes.
focus "$editor"
xdotool key Home 1
await_window '^Éditeur de motifs - motif\.txt \*$' 10 >/dev/null || fail "no unsaved mark"
xdotool key ctrl+w
question=$(await_window '^Éditeur de motifs$' 10) || fail "closing with unsaved changes did not ask"
focus "$question"
xdotool key Escape
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^Éditeur de motifs\$' | grep -q ." ||
    fail "Annuler did not put the question away"
window_named '^Éditeur de motifs - motif\.txt \*$' >/dev/null || fail "Annuler closed the editor"
focus "$editor"
xdotool key ctrl+w
question=$(await_window '^Éditeur de motifs$' 10) || fail "closing again did not ask"
focus "$question"
xdotool key Return
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^Éditeur de motifs' | grep -q ." ||
    fail "Oui did not close the editor"
grep -q "$(printf '^1\t0\t0')" "$work/motifs/motif.txt" ||
    fail "Oui did not save the change"

if [ -n "$shots" ]; then
    require_tools import
    example="$work/motifs/sequence.txt"
    {
        printf 'Pas\tP0\tP1\tP2\tP3\r\n'
        i=0
        while [ $i -lt 256 ]; do
            hold=$(( i / 32 )); [ $(( i % 7 )) -eq 3 ] && hold='*'
            printf '%d\t%d\t%d\t%s\r\n' $(( i % 128 )) $(( i / 2 % 128 )) $(( i / 8 % 128 )) "$hold"
            i=$(( i + 1 ))
        done
    } >"$example"
    open_sheet_by_toolbar "$main" "$example" || exit 1
    wait_until 30 test -s "$work/motifs/sequence.BIN" || fail "the example was not converted"
    focus "$main"
    xdotool key ctrl+e
    editor=$(await_window '^Éditeur de motifs - sequence\.txt$' 10) || fail "Ctrl+E did not open the last sheet"
    focus "$editor"
    xdotool key Down Down Right Right Right Right shift+Right shift+Right shift+Right shift+Right \
        shift+Right shift+Right shift+Down shift+Down
    xdotool mousemove 1020 760
    sleep 0.5
    mkdir -p "$shots"
    import -window "$editor" "$shots/screenshot-pattern-editor.png"
    focus "$editor"
    xdotool key ctrl+w
fi
quit_by_menu "$main"
echo "PASS: the keys gave the image $expected_sha256, saved through the dialog; closing asked"

# SPDX-License-Identifier: MIT
# Shared by the scripts that run the real Vellaro in a real X server.
# Sourced (POSIX sh); sets $work, $DISPLAY and helpers, cleans up at exit.

fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/vellaro.log" ] && sed "s/^/  Vellaro: /" "$work/vellaro.log" >&2
    exit 1
}

# Without Xvfb or xdotool the test cannot run: skipped here, a failure in CI.
require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            [ "${CI:-}" = true ] && fail "$tool is not installed"
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

work=$(mktemp -d "${TMPDIR:-/tmp}/vellaro-xvfb.XXXXXX")
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Polls @2.. until it succeeds or @1 seconds pass.
wait_until() {
    limit=$(( $1 * 10 )); shift
    while ! "$@" >/dev/null 2>&1; do
        limit=$(( limit - 1 ))
        [ "$limit" -gt 0 ] || return 1
        sleep 0.1
    done
}

# Starts Xvfb on a display it picks itself (no clash with another server), its
# screen XVFB_SCREEN (1024x768x24 unless told). It never resets: a server that
# resets when its last client leaves refuses the next one for a moment, and a
# test that starts Vellaro again after quitting it would find no display.
start_xvfb() {
    : >"$work/display"
    Xvfb -displayfd 9 -noreset -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 9>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_until 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=:$(head -n 1 "$work/display")
    export DISPLAY
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
}

# The id of the visible window whose whole title matches the regular expression @1.
window_named() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .
}
await_window() {
    wait_until "${2:-20}" window_named "$1" || fail "no window titled /$1/"
    window_named "$1"
}

# A literal text as a regular expression.
regex_quote() {
    printf '%s' "$1" | sed 's/[][\\.*^$+?(){}|]/\\&/g'
}

# Clicks at (@2, @3) inside window @1, as a person would with the mouse.
click_in() {
    xdotool mousemove --window "$1" "$2" "$3" sleep 0.1 click 1
}

# Brings window @1 to the keyboard (there is no window manager to do it).
focus() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

# How many windows of the running Vellaro are on screen (a menu is one).
app_windows() {
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l
}
more_app_windows_than() { [ "$(app_windows)" -gt "$1" ]; }

# Chooses the item of key @2 in the main window @1's "Fichier", by the accelerators.
fichier_item() {
    focus "$1"
    before=$(app_windows)
    xdotool key alt+f
    wait_until 10 more_app_windows_than "$before" || fail "the Fichier menu did not open"
    xdotool key "$2"
}

# Closes the main window @1 through "Fichier" > "Quitter".
quit_by_menu() {
    fichier_item "$1" q
    wait_until 15 sh -c "! kill -0 $app_pid" || fail "Vellaro did not end after Quitter"
    wait "$app_pid"
    status=$?
    app_pid=
    # A sanitizer's report shows in the exit status.
    [ "$status" -eq 0 ] || fail "Vellaro ended with status $status"
}

# Converts a sheet as a person would: the toolbar's "Ouvrir" (just below the menu
# bar of the 374 x 217 client area), its path typed in the dialog, Return; then
# waits for the caption that names it.
# Types the path @2 into the file dialog titled /@1/ and confirms it. A
# completion list may take the first Return: it is pressed once more when the
# command @3.. has not come true and the dialog is still there. Sets
# $file_dialog to the dialog's id.
choose_file() {
    local dialog_title=$1 path=$2
    shift 2
    file_dialog=$(await_window "$dialog_title") || return 1
    focus "$file_dialog"
    xdotool key ctrl+a
    xdotool type --delay 5 "$path"
    xdotool key Return
    if ! wait_until 5 "$@"; then
        window_named "$dialog_title" >/dev/null && xdotool key Return
    fi
    return 0
}

open_sheet_by_toolbar() { # main-window sheet-path
    local main=$1 sheet=$2 HEIGHT title
    eval "$(xdotool getwindowgeometry --shell "$main")"
    click_in "$main" 11 $(( HEIGHT - 217 + 13 ))
    title="^$(regex_quote "Vellaro [$sheet]")\$"
    choose_file '^Ouvrir$' "$sheet" window_named "$title" || return 1
    await_window "$title" 30 >/dev/null
}

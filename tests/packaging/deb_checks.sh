#!/bin/bash
# SPDX-License-Identifier: MIT
# What users and Debian's tools expect of the package $2 (from build_deb.sh).
# Usage: deb_checks.sh CHECK DEB [ARGUMENTS]
#   lintian                      no error and no warning
#   licence LICENSE COPYRIGHT    the licence as Debian's copyright file
#   guide                        the user guide with every picture it shows
#   desktop                      the desktop entry and the AppStream metainfo are valid
#   manuals PROGRAM...           each program's manual pages render, have a name
#                                line and describe the options of its --help
#   install-remove               dpkg -i then -r, and -i then --purge, leave nothing
set -euo pipefail
check=$1 deb=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

needs() {
    local tool
    for tool; do command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }; done
}
unpacked() { # the package's files, as installed
    [[ -d "$work/root" ]] || dpkg-deb -x "$deb" "$work/root"
    echo "$work/root"
}
fail() { echo "FAIL: $*"; exit 1; }

case "$check" in
lintian)
    needs lintian
    lintian --fail-on error,warning "$deb" || fail "lintian has errors or warnings for $(basename "$deb")"
    echo "ok: lintian finds no error and no warning"
    ;;
licence)
    licence=$1 copyright=$2
    installed=$(unpacked)/usr/share/doc/vellaro/copyright
    [[ -f "$installed" ]] || fail "no /usr/share/doc/vellaro/copyright in $(basename "$deb")"
    cmp "$installed" "$copyright"
    # The copyright file says what LICENSE says, line for line.
    sed -n 's/^ //p' "$installed" | sed 's/^\.$//' >"$work/licence-text"
    tail -n +5 "$licence" | cmp - "$work/licence-text"
    grep -qx 'Copyright: 2026 The Vellaro developers' "$installed"
    grep -qx 'Copyright (c) 2026 The Vellaro developers' "$licence"
    echo "ok: /usr/share/doc/vellaro/copyright is the licence"
    ;;
guide)
    guide=$(unpacked)/usr/share/doc/vellaro/guide
    [[ -f "$guide/guide.html" ]] || fail "no /usr/share/doc/vellaro/guide/guide.html"
    pictures=$(sed -n 's/.*src="\([^"]*\)".*/\1/p' "$guide/guide.html")
    [[ -n "$pictures" ]] || fail "the guide shows no picture"
    for picture in $pictures; do
        [[ -s "$guide/$picture" ]] || fail "the guide shows $picture, which is not beside it"
    done
    echo "ok: the guide is installed with its $(wc -w <<<"$pictures") pictures"
    ;;
desktop)
    needs desktop-file-validate appstreamcli
    root=$(unpacked)
    entry=$root/usr/share/applications/vellaro.desktop
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects vellaro.desktop"
    grep -Eq '^MimeType=(.*;)?text/tab-separated-values;' "$entry" ||
        fail "vellaro.desktop does not declare text/tab-separated-values"
    metainfo=$root/usr/share/metainfo/example.halvik.vellaro.metainfo.xml
    [[ -f "$metainfo" ]] || fail "no metainfo in /usr/share/metainfo"
    # The whole tree: the metainfo, and the desktop entry it launches, where it says.
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed metainfo"
    echo "ok: the desktop entry and the metainfo are valid"
    ;;
manuals)
    needs man lexgrog python3
    root=$(unpacked)
    for program; do
        name=$(basename "$program")
        for page in "$root/usr/share/man/fr/man1/$name.1.gz" "$root/usr/share/man/man1/$name.1.gz"; do
            [[ -f "$page" ]] || fail "no manual page ${page#"$root"}"
        done
        cmp -s "$root/usr/share/man/fr/man1/$name.1.gz" "$root/usr/share/man/man1/$name.1.gz" ||
            fail "the two manual pages of $name differ"
        page=$root/usr/share/man/fr/man1/$name.1.gz
        # A narrow terminal as well as the usual one.
        for width in 40 80; do
            LC_ALL=C.UTF-8 MANWIDTH=$width man --warnings -l "$page" >"$work/page.txt" 2>"$work/warnings.txt"
            [[ ! -s "$work/warnings.txt" ]] ||
                { cat "$work/warnings.txt"; fail "man warns on $name.1 at $width columns"; }
        done
        grep -q '^NOM' "$work/page.txt" || fail "$name.1 renders without its NOM section"
        lexgrog "$page" | grep -q ": \"$name - " || fail "lexgrog finds no name line in $name.1"
        python3 "$here/manual_matches_help.py" "$page" "$program"
    done
    echo "ok: the manual pages render, have their name lines and match --help"
    ;;
install-remove)
    needs dpkg dpkg-deb
    [[ $(id -u) -eq 0 ]] || { echo "installing into a throw-away root needs root: skipped"; exit 77; }
    root=$work/instroot
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
    in_root() { dpkg --root="$root" --log=/dev/null "$@"; }
    # Everything outside dpkg's own database.
    tree() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | LC_ALL=C sort); }
    tree >"$work/empty.txt"
    dpkg-deb -c "$deb" | awk '{ sub(/^\.\//, "", $6); sub(/\/$/, "", $6); print "./" $6 }' |
        LC_ALL=C sort -u >"$work/package.txt"
    for removal in --remove --purge; do
        # The dependencies are the host's, not the throw-away root's.
        in_root --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
        tree | LC_ALL=C comm -13 "$work/empty.txt" - >"$work/installed.txt"
        diff "$work/package.txt" "$work/installed.txt" || fail "dpkg -i installed other files than the package's"
        in_root -L vellaro | grep -vx '/\.' | sed 's|^|.|' | LC_ALL=C sort -u >"$work/listed.txt"
        diff "$work/package.txt" "$work/listed.txt" || fail "dpkg -L lists other files than the package's"
        in_root "$removal" vellaro >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg $removal"; }
        tree | diff "$work/empty.txt" - || fail "dpkg $removal left the files above"
        status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Status}' vellaro 2>/dev/null || true)
        [[ -z "$status" || "$status" == not-installed ]] || fail "after dpkg $removal, vellaro is '$status'"
    done
    echo "ok: dpkg -i then -r, and -i then --purge, leave nothing behind"
    ;;
*)
    echo "unknown check: $check" >&2
    exit 2
    ;;
esac

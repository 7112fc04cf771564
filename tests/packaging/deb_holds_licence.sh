#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the .deb of the build folder $1 and checks that it carries the
# licence $2 as Debian's copyright file $3, at its usual place.
set -eu
build=$1 licence=$2 copyright=$3
for tool in cpack dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/*.deb)
dpkg-deb -x "$deb" "$work/root"
installed=$work/root/usr/share/doc/vellaro/copyright
[ -f "$installed" ] || { echo "no /usr/share/doc/vellaro/copyright in $(basename "$deb")"; exit 1; }
cmp "$installed" "$copyright"
# The copyright file says what LICENSE says, line for line.
sed -n 's/^ //p' "$installed" | sed 's/^\.$//' >"$work/licence-text"
tail -n +5 "$licence" | cmp - "$work/licence-text"
grep -qx 'Copyright: 2026 The Vellaro developers' "$installed"
grep -qx 'Copyright (c) 2026 The Vellaro developers' "$licence"
echo "ok: $(basename "$deb") holds /usr/share/doc/vellaro/copyright"

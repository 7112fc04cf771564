#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the .deb of the build folder $1 as users get it (cpack) and leaves it
# as $2, for the checks of this folder.
set -eu
build=$1 deb=$2
command -v cpack >/dev/null || { echo "cpack is missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
mkdir -p "$(dirname "$deb")"
mv "$work"/*.deb "$deb"
echo "ok: built $deb"

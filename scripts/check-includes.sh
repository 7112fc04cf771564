#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layers' include rules, which the build alone does not catch everywhere:
#   - no library folder includes a Qt header (the core and the libraries build
#     for Windows without Qt, and their tests run without a display);
#   - <windows.h> appears only in the Windows front end (win32/), the platform
#     layer (conversion/platform/), the registry store and the converter's entry
#     point; tests, benches and tools may use it as they need.
# Prints each include that breaks a rule and exits 1; exits 0 when none does.
set -uo pipefail
cd "$(dirname "$0")/.."

libraries=(conversion settings formats findings imagecheck diagram pattern window)
windows_allowed='^(win32/|conversion/platform/|settings/Registry_win32\.cpp$|cli/main\.cpp$)'
product_folders=(about app cli conversion diagram findings formats imagecheck pattern settings win32 window)

broken=0
while IFS= read -r hit; do
    echo "a Qt header in a library folder: $hit"
    broken=1
done < <(grep -rnE '^\s*#\s*include\s*[<"](Q[A-Za-z]|Qt[A-Za-z]*/)' "${libraries[@]}" 2>/dev/null)

while IFS= read -r hit; do
    file=${hit%%:*}
    [[ $file =~ $windows_allowed ]] && continue
    echo "<windows.h> outside the front end, the platform layer, the registry store and the converter's entry point: $hit"
    broken=1
done < <(grep -rniE '^\s*#\s*include\s*[<"]windows\.h[>"]' "${product_folders[@]}" 2>/dev/null)

exit $broken

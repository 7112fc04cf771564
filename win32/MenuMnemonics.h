// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vellaro::win32 {

/// The answer to WM_MENUCHAR: the item of the menu whose mnemonic is the key
/// pressed, its accent and case aside (Alt+E opens "&Édition"), else what
/// the system does with an unknown key.
LRESULT menuCharAnswer(WPARAM wParam, LPARAM lParam);

} // namespace vellaro::win32

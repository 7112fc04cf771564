// SPDX-License-Identifier: MIT
#pragma once
// What the Windows window tests look for while a window they drive is modal.

#include <windows.h>

namespace vellaro::win32::testing {

/// The box (dialog or message box) that @p owner shows now; null when none is shown.
inline HWND shownBoxOf(HWND owner)
{
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr)
        if (GetWindow(box, GW_OWNER) == owner && IsWindowVisible(box))
            return box;
    return nullptr;
}

} // namespace vellaro::win32::testing

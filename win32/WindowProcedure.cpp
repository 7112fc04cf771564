// SPDX-License-Identifier: MIT
#include "WindowProcedure.h"

#include "ErrorBox.h"
#include "StandardError.h"
#include "WideText.h"

#include <exception>

namespace vellaro::win32 {

LRESULT answerEscapedFailure(HWND window, UINT message) noexcept
{
    if (message == WM_NCCREATE)
        return FALSE;
    if (message == WM_CREATE)
        return -1;
    // A paint left invalid would come back at once, and fail again, under the box.
    if (message == WM_PAINT)
        ::ValidateRect(window, nullptr);
    // A box is owned by a frame, not by a child of it.
    HWND owner = ::GetAncestor(window, GA_ROOT);
    try {
        showErrorBox(owner, widen(standardErrorText(std::current_exception())),
                     applicationTitle());
    } catch (...) {
        // Not even the text could be made (memory): the box with the words it needs none for.
        ::MessageBoxW(owner, L"Erreur inconnue.", nullptr, MB_OK | MB_ICONERROR);
    }
    return 0;
}

bool FocusKeeper::activated(HWND box, WPARAM wParam, HWND first)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(box, focus))
            m_last = focus;
        return false;
    }
    // Minimised boxes take no focus: the system gives it when they are restored.
    if (HIWORD(wParam) != 0)
        return false;
    HWND target = m_last != nullptr && ::IsWindow(m_last) ? m_last : first;
    if (target == nullptr)
        return false;
    ::SetFocus(target);
    return true;
}

} // namespace vellaro::win32

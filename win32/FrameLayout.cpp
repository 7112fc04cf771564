// SPDX-License-Identifier: MIT
#include "FrameLayout.h"

#include "ChronogrammeTexts.h"
#include "WideText.h"
#include "WindowPlacement.h"

#include <string>

namespace vellaro::win32 {

// Wraps Win32 calls for frames, text measuring and combo boxes; the functions work on the handles
// given to them and keep no state. placeBesideOwner turns screen rectangles into boxes of position
// and size for placeBeside, and leaves the window where it is when the owner or its monitor cannot
// be read. The three page functions share one mapping: the combo index is the page plus one, and
// index 0 stands for all pages.
void placeBesideOwner(HWND window, HWND owner, int leastWidth)
{
    RECT own{};
    if (owner == nullptr || !::GetWindowRect(owner, &own))
        return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    RECT frame{};
    ::GetWindowRect(window, &frame);
    const RECT& work = monitor.rcWork;
    const ScreenBox placed = placeBeside(
        {own.left, own.top, own.right - own.left, own.bottom - own.top}, frame.right - frame.left,
        frame.bottom - frame.top,
        {work.left, work.top, work.right - work.left, work.bottom - work.top}, leastWidth);
    ::SetWindowPos(window, nullptr, placed.x, placed.y, placed.width, placed.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

int textWidthOf(HWND control)
{
    // The extra character leaves room for the null that GetWindowTextW writes; the resize then
    // cuts the string to the characters copied.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    HDC dc = ::GetDC(control);
    if (dc == nullptr)
        return 0;
    // The context does not start with the control's font, so that font has to be selected before
    // measuring.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size.cx;
}

POINT frameSizeFor(HWND window, int clientWidth, int clientHeight)
{
    RECT frame{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)),
                         ::GetMenu(window) != nullptr,
                         static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)));
    // The frame grows outwards from the client area, so left and top can be negative: a client 100
    // wide with 8-pixel edges runs from -8 to 108, which makes 116.
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void fillPageChoice(HWND control)
{
    for (int page = kAllPages; page < kPages; ++page)
        ::SendMessageW(control, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(widen(pageChoiceText(page)).c_str()));
    ::SendMessageW(control, CB_SETCURSEL, 0, 0);
}

int chosenPage(HWND control)
{
    const auto choice = ::SendMessageW(control, CB_GETCURSEL, 0, 0);
    // Index 5 is page 4. With nothing chosen the answer is all pages.
    return choice == CB_ERR ? kAllPages : static_cast<int>(choice) - 1;
}

void showChosenPage(HWND control, int page)
{
    ::SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(page + 1), 0);
}

// A changed edge style takes effect only once SWP_FRAMECHANGED has the frame worked out again; the
// other flags keep place, size and order.
HWND withClientEdge(HWND control)
{
    ::SetWindowLongPtrW(control, GWL_EXSTYLE,
                        ::GetWindowLongPtrW(control, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    ::SetWindowPos(control, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return control;
}

// Without RDW_UPDATENOW the painting is left to later paint messages, so several calls in a row
// can merge into one repaint.
void repaintWhole(HWND frame)
{
    ::RedrawWindow(frame, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

} // namespace vellaro::win32

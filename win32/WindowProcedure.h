// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vellaro::win32 {

/// Answers the message a failure escaped from (call it in a catch block): the
/// failure is shown in the standard error box over @p window and the command
/// it arose in is abandoned, so no exception crosses the system's call back
/// into us. A window whose creation fails is its creator's to tell: no box,
/// and CreateWindowExW fails.
LRESULT answerEscapedFailure(HWND window, UINT message) noexcept;

/// Answers one message with @p handle behind the barrier above: for the
/// procedures the system calls that are not windowProcedure (subclassed
/// controls, hooks, forms on the dialog manager).
template <class Handle> LRESULT guardedMessage(HWND window, UINT message, Handle&& handle)
{
    try {
        return handle();
    } catch (...) {
        return answerEscapedFailure(window, message);
    }
}

/// The window procedure of a class whose objects own one window each, made with
/// the object as CreateWindowExW's last argument and one pointer of window
/// extra bytes. Owner::m_window holds the handle from the frame's first message
/// to WM_NCDESTROY; every other message goes to Owner::handleMessage, behind
/// the one barrier for failures. Owner names this function its friend.
template <class Owner>
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Known from here on: the frame's own messages come before CreateWindowExW returns.
        owner->m_window = window;
        ::SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(owner));
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, 0));
    if (!owner)
        return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        owner->m_window = nullptr;
        ::SetWindowLongPtrW(window, 0, 0);
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return guardedMessage(window, message,
                          [&] { return owner->handleMessage(message, wParam, lParam); });
}

/// Where a box's keyboard focus goes when it is activated again (Alt+Tab back,
/// a click on its caption): to the control that had it when the box was left,
/// not to the frame, so Enter and Escape keep working. Feed it every
/// WM_ACTIVATE of the box; @p first is where the focus goes the first time.
class FocusKeeper {
public:
    /// True when it has set the focus (the message is then answered with 0).
    bool activated(HWND box, WPARAM wParam, HWND first);
    /// The control to go back to, as when the program moves the focus itself.
    void remember(HWND control) { m_last = control; }
    /// Forgets the control, as when the box is shown afresh.
    void reset() { m_last = nullptr; }

private:
    HWND m_last = nullptr;
};

} // namespace vellaro::win32

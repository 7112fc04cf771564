// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace vellaro::win32 {

/// The window procedure of a class whose objects own one window each, made with
/// the object as CreateWindowExW's last argument and one pointer of window
/// extra bytes. Owner::m_window holds the handle from the frame's first message
/// to WM_NCDESTROY; every other message goes to Owner::handleMessage. Owner
/// names this function its friend.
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
    return owner->handleMessage(message, wParam, lParam);
}

/// A child window of @p Owner's (its diagram area) whose messages go to
/// Owner::areaMessage; made with the object as CreateWindowExW's last argument
/// and a class whose procedure is windowProcedure<ChildArea<Owner>>. Owner
/// names ChildArea<Owner> its friend.
template <class Owner> class ChildArea {
public:
    explicit ChildArea(Owner& owner) : m_owner(owner) {}
    HWND handle() const { return m_window; }

private:
    friend LRESULT CALLBACK windowProcedure<ChildArea>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return m_owner.areaMessage(message, wParam, lParam);
    }

    Owner& m_owner;
    HWND m_window = nullptr;
};

} // namespace vellaro::win32

// SPDX-License-Identifier: MIT
#include "ChildControl.h"

#include <stdexcept>

namespace vellaro::win32 {

HWND createChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int x,
                 int y, int width, int height, int id, HFONT font, const char* failure,
                 DWORD exStyle)
{
    // For a child window the menu parameter carries the control's id, which comes back in
    // WM_COMMAND and WM_NOTIFY.
    HWND child = ::CreateWindowExW(
        exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (!child)
        throw std::runtime_error(failure);
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

void registerWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         HCURSOR cursor, HBRUSH background, HICON icon, HICON smallIcon,
                         const char* failure, int extraBytes)
{
    WNDCLASSEXW known{};
    known.cbSize = sizeof known;
    // A class already registered under this name for this instance is kept as it stands: the
    // procedure, cursor, brush and icons of a later call are ignored. Without this test the second
    // window of a class would fail, because registering a name twice is an error.
    if (::GetClassInfoExW(instance, name, &known))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Windows sends double-click messages only to classes that have this style.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.cbWndExtra = extraBytes;
    windowClass.hInstance = instance;
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.hIcon = icon;
    windowClass.hIconSm = smallIcon;
    windowClass.lpszClassName = name;
    if (!::RegisterClassExW(&windowClass))
        throw std::runtime_error(failure);
}

} // namespace vellaro::win32

// SPDX-License-Identifier: MIT
#pragma once

#include "WindowProcedure.h"

#include <windows.h>

#include <memory>

namespace vellaro::win32 {

class JpegPicture;

/// The About box APropos: the title, the photograph at its own size from the
/// top-left corner of Image1, the maker's line and OK. Made when first asked
/// for, not at start; each showModal() shows the same window until OK or the
/// close box hides it. The photograph is decoded when the box is first shown.
class TAPropos {
public:
    TAPropos(HINSTANCE instance, HWND owner, HFONT font);
    TAPropos(const TAPropos&) = delete;
    TAPropos& operator=(const TAPropos&) = delete;
    ~TAPropos();

    HWND handle() const { return m_window; }
    /// Shows the box, the owner disabled, until it is closed.
    void showModal();
    /// Keyboard handling of the box (Tab, Enter, Escape) in a message loop.
    bool isDialogMessage(MSG& message);

private:
    friend LRESULT CALLBACK windowProcedure<TAPropos>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OKClick();
    void paintPicture(HDC dc) const;

    HINSTANCE m_instance;
    HWND m_owner;
    HWND m_window = nullptr;
    HWND m_ok = nullptr;
    std::unique_ptr<JpegPicture> m_picture; // null until first shown
    bool m_showing = false;
    FocusKeeper m_focus;
};

} // namespace vellaro::win32

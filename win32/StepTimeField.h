// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

namespace vellaro::win32 {

/// A window's step time field: an edit control whose tooltip tells what it
/// takes, its text red while it is not a duration, as on Linux.
class StepTimeField {
public:
    /// Made in @p window with @p text (UTF-8); throws std::runtime_error with
    /// @p failure when the control cannot be made.
    StepTimeField(HWND window, HINSTANCE instance, HFONT font, int id, const std::string& text,
                  const char* failure);

    HWND handle() const { return m_edit; }
    std::string text() const;
    /// Told after each change whether the text reads.
    void showReadable(bool readable);
    /// For the window's WM_CTLCOLOREDIT: the brush of this field while it is
    /// red, its colours set in @p dc; null for any other control.
    HBRUSH colours(HWND control, HDC dc) const;

private:
    HWND m_edit = nullptr;
    bool m_readable = true;
};

} // namespace vellaro::win32

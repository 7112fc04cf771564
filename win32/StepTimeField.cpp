// SPDX-License-Identifier: MIT
#include "StepTimeField.h"

#include "ChildControl.h"
#include "ChronogrammeTexts.h"
#include "FrameLayout.h"
#include "WideText.h"

#include <commctrl.h>

namespace vellaro::win32 {
namespace {

/// The text of a field that is not a duration: the Linux windows' red.
constexpr COLORREF kUnreadableText = RGB(0xb3, 0x26, 0x1e);

} // namespace

// Makes an edit control with a tooltip and turns its text red when told that it does not read. The
// field does not judge the text itself: the window reads it, reports the verdict, and passes on
// WM_CTLCOLOREDIT when the control repaints. The control starts as 10 by 10 pixels at the window's
// corner, so the window has to place it.
StepTimeField::StepTimeField(HWND window, HINSTANCE instance, HFONT font, int id,
                             const std::string& text, const char* failure)
{
    m_edit = withClientEdge(createChild(window, L"EDIT", widen(text).c_str(),
                                        ES_AUTOHSCROLL | WS_TABSTOP, 0, 0, 10, 10, id, font,
                                        failure));
    // What the field takes, when the pointer rests on it; the field works without it.
    HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                 instance, nullptr);
    if (tip == nullptr)
        return;
    // A local copy, since lpszText takes a pointer to non-const text; it must live until
    // TTM_ADDTOOLW has been sent.
    std::wstring expected = widen(kStepTimeExpected);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // uId is a window handle, and the tooltip watches that window's mouse messages itself, with no
    // relaying.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(m_edit);
    tool.lpszText = expected.data();
    ::SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400);
    ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::string StepTimeField::text() const
{
    // One more for the terminating null, which the resize drops again: three characters need a
    // buffer of four, and an empty field gives an empty string.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(m_edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(m_edit, text.data(), static_cast<int>(text.size()))));
    return narrow(text);
}

void StepTimeField::showReadable(bool readable)
{
    // Set before the repaint, during which colours() reads it.
    m_readable = readable;
    ::InvalidateRect(m_edit, nullptr, TRUE);
}

HBRUSH StepTimeField::colours(HWND control, HDC dc) const
{
    if (control != m_edit || m_readable)
        return nullptr;
    ::SetTextColor(dc, kUnreadableText);
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    // A system brush, which the caller must not delete.
    return ::GetSysColorBrush(COLOR_WINDOW);
}

} // namespace vellaro::win32

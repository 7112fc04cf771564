// SPDX-License-Identifier: MIT
#include "About.h"

#include "ChildControl.h"
#include "JpegPicture.h"
#include "VellaroResources.h"

#include <stdexcept>

namespace vellaro::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TAPropos";
constexpr int kOkId = IDOK;

// Image1's area; the picture is drawn from its top-left corner, unscaled, and clipped to it.
constexpr RECT kImage1 = {24, 40, 24 + 209, 40 + 225};

std::unique_ptr<JpegPicture> loadAboutPicture(HINSTANCE instance)
{
    HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(VELLARO_ABOUT_PICTURE),
                                  MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = found ? ::SizeofResource(instance, found) : 0;
    return std::make_unique<JpegPicture>(bytes, size);
}

constexpr char kCannotCreate[] = "Impossible de créer la boîte A Propos";

HWND makeChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int x,
               int y, int width, int height, int id, HFONT font)
{
    return createChild(parent, className, text, style, x, y, width, height, id, font,
                       kCannotCreate);
}

} // namespace

TAPropos::TAPropos(HINSTANCE instance, HWND owner, HFONT font)
    : m_instance(instance), m_owner(owner)
{
    registerWindowClass(instance, kClassName, &windowProcedure<TAPropos>,
                        ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), // IDC_ARROW
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr, nullptr,
                        kCannotCreate);

    // Dialog border, system menu only; client area 258 x 345 at 435, 215.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT frame = {0, 0, 258, 345};
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    m_window = ::CreateWindowExW(exStyle, kClassName, L"A Propos", style, 435, 215,
                                 frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                                 instance, this);
    if (!m_window)
        throw std::runtime_error(kCannotCreate);
    // No resizing, maximising or minimising from the system menu.
    HMENU systemMenu = ::GetSystemMenu(m_window, FALSE);
    ::DeleteMenu(systemMenu, SC_SIZE, MF_BYCOMMAND);
    ::DeleteMenu(systemMenu, SC_MAXIMIZE, MF_BYCOMMAND);
    ::DeleteMenu(systemMenu, SC_MINIMIZE, MF_BYCOMMAND);
    ::DeleteMenu(systemMenu, SC_RESTORE, MF_BYCOMMAND);

    try {
        // OK first, so it is first in tab order and has the focus.
        m_ok = makeChild(m_window, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 88, 304, 75,
                         25, kOkId, font);
        makeChild(m_window, L"STATIC", L"Vellaro", SS_LEFT | SS_NOPREFIX, 40, 16, 165, 13, -1,
                  font);
        makeChild(m_window, L"STATIC", L"Halvik Électronique", SS_LEFT | SS_NOPREFIX, 72, 280, 104,
                  13, -1, font);
    } catch (...) {
        // Made when first asked for, so it may be asked for again: no half box stays behind.
        ::DestroyWindow(m_window);
        throw;
    }
}

TAPropos::~TAPropos()
{
    if (m_window)
        ::DestroyWindow(m_window);
}

void TAPropos::showModal()
{
    if (m_showing)
        return;
    m_showing = true;
    // Decoding takes longer than making the whole main window: it waits for
    // the first time the box is asked for, and happens once.
    if (!m_picture)
        m_picture = loadAboutPicture(m_instance);
    m_focus.reset();
    ::EnableWindow(m_owner, FALSE);
    ::ShowWindow(m_window, SW_SHOW);
    ::SetFocus(m_ok);
    MSG message;
    bool quit = false;
    while (m_showing) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quit = true;
            break;
        }
        if (!isDialogMessage(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    // The owner comes back before the box goes, so it keeps the activation.
    ::EnableWindow(m_owner, TRUE);
    ::ShowWindow(m_window, SW_HIDE);
    m_showing = false;
    if (quit)
        ::PostQuitMessage(static_cast<int>(message.wParam));
}

bool TAPropos::isDialogMessage(MSG& message)
{
    return m_showing && ::IsDialogMessageW(m_window, &message);
}

void TAPropos::OKClick()
{
    m_showing = false;
}

void TAPropos::paintPicture(HDC dc) const
{
    if (!m_picture)
        return;
    m_picture->draw(dc, kImage1.left, kImage1.top, kImage1.right - kImage1.left,
                    kImage1.bottom - kImage1.top);
}

LRESULT TAPropos::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // OK, Enter and Escape all close the box.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            OKClick();
            return 0;
        }
        break;
    case WM_CLOSE:
        OKClick();
        return 0;
    case WM_ACTIVATE:
        if (m_focus.activated(m_window, wParam, m_ok))
            return 0;
        break;
    case WM_CTLCOLORSTATIC: {
        // Both labels in black on the face colour.
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, RGB(0, 0, 0));
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_window, &paint);
        paintPicture(dc);
        ::EndPaint(m_window, &paint);
        return 0;
    }
    default:
        break;
    }
    return ::DefWindowProcW(m_window, message, wParam, lParam);
}

} // namespace vellaro::win32

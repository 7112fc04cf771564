// SPDX-License-Identifier: MIT
#include "ProgressForm.h"

#include "ChildControl.h"
#include "WindowProcedure.h"

#include <commctrl.h>

#include <stdexcept>

namespace vellaro::win32 {
namespace {

// Runs a piece of background work while a small window shows its progress and can cancel it. The
// window is made hidden, its owner disabled, and a timer started that polls the work from the
// window's own thread. A message loop then runs until the poll finds the work finished, the user
// cancels or the program quits. In each case the work is waited for before the owner is enabled,
// the window destroyed and the result returned.
constexpr char kCannotCreate[] = "Impossible de créer la fenêtre de progression";
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 30;
constexpr DWORD kShowAfterMs = 300;
constexpr int kMargin = 10;
constexpr int kWidth = 400;
constexpr int kTextHeight = 32;
constexpr int kBarHeight = 18;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;

class ProgressForm {
public:
    ProgressForm(HWND owner, HFONT font, BackgroundWork& work)
        : m_owner(owner), m_font(font), m_work(work)
    {
    }

    WorkEnd run(const std::wstring& caption, const std::wstring& text)
    {
        create(caption, text);
        const DWORD started = ::GetTickCount();
        ::EnableWindow(m_owner, FALSE);
        ::SetTimer(m_window, kPollTimer, kPollMs, nullptr);
        m_work.start();
        MSG message{};
        bool quit = false;
        while (!m_ended) {
            // With no window given, messages of the thread's other windows come through too, so
            // the disabled owner still repaints.
            const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
            if (got <= 0) {
                quit = true;
                m_work.cancel();
                break;
            }
            // Checked at each message, and the poll timer keeps them coming while the window is
            // hidden. The unsigned difference holds when the tick count wraps: from 0xFFFFFF00 to
            // 0x40 is 0x140, 320 ms, so the window shows.
            if (!::IsWindowVisible(m_window) && ::GetTickCount() - started >= kShowAfterMs) {
                ::ShowWindow(m_window, SW_SHOW);
                ::SetFocus(m_cancel);
            }
            // Turns Escape into a WM_COMMAND with IDCANCEL, the same as a press of the button, and
            // handles Tab and Enter.
            if (!::IsDialogMessageW(m_window, &message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        // A cancel ends the loop without asking whether the work has finished, and the work refers
        // to objects of the caller's, so nothing may be torn down before this returns. No messages
        // are handled meanwhile.
        m_work.wait();
        // The owner comes back before the form goes, so it keeps the activation.
        ::EnableWindow(m_owner, TRUE);
        ::DestroyWindow(m_window);
        // This loop took WM_QUIT off the queue; posted again with its exit code, it ends the
        // caller's loop too.
        if (quit)
            ::PostQuitMessage(static_cast<int>(message.wParam));
        return {m_work.cancelled(), m_work.failure()};
    }

private:
    friend LRESULT CALLBACK windowProcedure<ProgressForm>(HWND, UINT, WPARAM, LPARAM);

    void create(const std::wstring& caption, const std::wstring& text)
    {
        registerWindowClass(
            ::GetModuleHandleW(nullptr), kProgressFormClass, &windowProcedure<ProgressForm>,
            ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), // IDC_ARROW
            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr, nullptr, kCannotCreate);
        // 10 + 32 + 10 + 18 + 10 + 24 + 10 = 114 pixels of client area; the controls below follow
        // the same sums, with their tops at 10, 52 and 80.
        const int height =
            kMargin + kTextHeight + kMargin + kBarHeight + kMargin + kButtonHeight + kMargin;
        // Without WS_VISIBLE the window starts hidden; run() shows it later.
        constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        RECT frame{0, 0, kWidth, height};
        ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
        RECT ownerFrame{};
        ::GetWindowRect(m_owner, &ownerFrame);
        const int frameWidth = frame.right - frame.left;
        const int frameHeight = frame.bottom - frame.top;
        // The result is only tested: m_window, needed just below, has to be set by windowProcedure
        // during this call, from the pointer passed last.
        if (!::CreateWindowExW(
                WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kProgressFormClass, caption.c_str(),
                style, ownerFrame.left + (ownerFrame.right - ownerFrame.left - frameWidth) / 2,
                ownerFrame.top + (ownerFrame.bottom - ownerFrame.top - frameHeight) / 2, frameWidth,
                frameHeight, m_owner, nullptr, ::GetModuleHandleW(nullptr), this))
            throw std::runtime_error(kCannotCreate);
        int y = kMargin;
        createChild(m_window, L"STATIC", text.c_str(), SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS,
                    kMargin, y, kWidth - 2 * kMargin, kTextHeight, -1, m_font, kCannotCreate);
        y += kTextHeight + kMargin;
        m_bar = createChild(m_window, PROGRESS_CLASSW, L"", 0, kMargin, y, kWidth - 2 * kMargin,
                            kBarHeight, -1, m_font, kCannotCreate);
        ::SendMessageW(m_bar, PBM_SETRANGE32, 0, 1000);
        y += kBarHeight + kMargin;
        m_cancel = createChild(m_window, L"BUTTON", L"Annuler", WS_TABSTOP | BS_DEFPUSHBUTTON,
                               kWidth - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight,
                               IDCANCEL, m_font, kCannotCreate);
    }

    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_TIMER:
            // The end is noticed at the next tick, so about 30 ms late at most in a responsive
            // loop.
            if (m_work.finished())
                m_ended = true;
            else
                ::SendMessageW(m_bar, PBM_SETPOS, static_cast<WPARAM>(m_work.permille()), 0);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                m_work.cancel();
                m_ended = true;
            }
            return 0;
        // Not passed on to DefWindowProcW, which would destroy the window while run() still uses
        // it.
        case WM_CLOSE:
            m_work.cancel();
            m_ended = true;
            return 0;
        case WM_ACTIVATE:
            // Activated again, "Annuler" keeps Enter and Escape.
            if (m_focus.activated(m_window, wParam, m_cancel))
                return 0;
            return ::DefWindowProcW(m_window, message, wParam, lParam);
        default:
            return ::DefWindowProcW(m_window, message, wParam, lParam);
        }
    }

    HWND m_owner;
    HFONT m_font;
    BackgroundWork& m_work;
    HWND m_window = nullptr;
    HWND m_bar = nullptr;
    HWND m_cancel = nullptr;
    FocusKeeper m_focus;
    // Written only by handleMessage, on the thread that runs the loop, so it needs no lock.
    bool m_ended = false;
};

} // namespace

WorkEnd runWithProgressForm(HWND owner, HFONT font, const std::wstring& caption,
                            const std::wstring& text, const BackgroundWork::Body& body)
{
    // Declared before the form, which keeps a reference to it, and so destroyed after it.
    BackgroundWork work(body);
    ProgressForm form(owner, font, work);
    return form.run(caption, text);
}

} // namespace vellaro::win32

// SPDX-License-Identifier: MIT
// The one barrier of every window procedure (run in a Wine desktop): a failure
// that escapes a message is shown in the standard error box and the program
// goes on; a window whose creation fails is its creator's to tell.

#include "ChildControl.h"
#include "ShownBox.h"
#include "WideText.h"
#include "WindowProcedure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace vellaro::win32 {
namespace {

constexpr UINT kFail = WM_APP + 1;

class Failing {
public:
    explicit Failing(bool failCreation) : m_failCreation(failCreation) {}
    HWND m_window = nullptr;
    int handled = 0;

private:
    friend LRESULT CALLBACK windowProcedure<Failing>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_CREATE && m_failCreation)
            throw std::runtime_error("pas de fenêtre");
        if (message == kFail)
            throw std::runtime_error("Échec de la commande");
        ++handled;
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
    bool m_failCreation;
};

/// The texts of the first box @p owner shows within @p attempts looks 25 ms
/// apart, closed with OK; empty when none shows.
std::wstring answerBoxOf(HWND owner, int attempts = 200)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Sleep(25);
        HWND box = testing::shownBoxOf(owner);
        if (box == nullptr)
            continue;
        Sleep(100);
        std::wstring texts;
        EnumChildWindows(
            box,
            [](HWND child, LPARAM all) -> BOOL {
                wchar_t text[512] = {};
                GetWindowTextW(child, text, 512);
                *reinterpret_cast<std::wstring*>(all) += std::wstring(text) + L"\n";
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&texts));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return texts;
    }
    return {};
}

TEST(WindowProcedure, AFailureInAMessageIsShownAndTheWindowGoesOn)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    registerWindowClass(instance, L"VellaroFailingTest", &windowProcedure<Failing>, nullptr,
                        nullptr, nullptr, nullptr, "classe");
    Failing failing(false);
    HWND window = CreateWindowExW(0, L"VellaroFailingTest", L"Essai", WS_OVERLAPPEDWINDOW, 0, 0,
                                  200, 100, nullptr, nullptr, instance, &failing);
    ASSERT_NE(window, nullptr);
    std::wstring shown;
    std::thread answer([&] { shown = answerBoxOf(window); });
    EXPECT_EQ(SendMessageW(window, kFail, 0, 0), 0);
    answer.join();
    EXPECT_NE(shown.find(L"Échec de la commande."), std::wstring::npos) << narrow(shown);
    const int before = failing.handled;
    SendMessageW(window, WM_NULL, 0, 0);
    EXPECT_EQ(failing.handled, before + 1) << "the window still answers";
    DestroyWindow(window);

    // A creation that fails makes no window and shows nothing: its creator tells.
    Failing unmade(true);
    std::atomic<bool> boxShown{false};
    std::thread look([&] { boxShown = !answerBoxOf(nullptr, 40).empty(); });
    EXPECT_EQ(CreateWindowExW(0, L"VellaroFailingTest", L"Essai", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                              100, nullptr, nullptr, instance, &unmade),
              nullptr);
    look.join();
    EXPECT_FALSE(boxShown);
}

// A box left and activated again gives the keyboard back to the control that
// had it, not to its frame, where Enter and Escape would reach no button.
TEST(FocusKeeper, ActivationGivesTheFocusBackToTheControlThatHadIt)
{
    HWND box = CreateWindowExW(0, L"STATIC", L"Boîte", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10,
                               200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(box, nullptr);
    HWND first = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0,
                                 50, 20, box, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExW(0, L"BUTTON", L"Annuler", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                  60, 0, 50, 20, box, nullptr, nullptr, nullptr);
    FocusKeeper keeper;
    EXPECT_TRUE(keeper.activated(box, MAKEWPARAM(WA_ACTIVE, 0), first));
    EXPECT_EQ(GetFocus(), first) << "the first activation";
    SetFocus(second);
    EXPECT_FALSE(keeper.activated(box, MAKEWPARAM(WA_INACTIVE, 0), first));
    SetFocus(box); // where the frame's own activation would leave it
    EXPECT_TRUE(keeper.activated(box, MAKEWPARAM(WA_CLICKACTIVE, 0), first));
    EXPECT_EQ(GetFocus(), second);
    EXPECT_FALSE(keeper.activated(box, MAKEWPARAM(WA_ACTIVE, 1), first)) << "minimised";
    DestroyWindow(box);
}

} // namespace
} // namespace vellaro::win32

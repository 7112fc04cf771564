// SPDX-License-Identifier: MIT
// Any operation's form on Windows: its fields in the form's order, each change
// told while it is open, and what was typed or chosen given back in a
// recipe's spelling (run in a Wine desktop with a display).

#include "OperationFormWindow.h"
#include "ModalForm.h"
#include "OperationForms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellaro::win32 {
namespace {

/// The controls of the running form of @p className, in the order created.
std::vector<HWND> controlsOf(HWND form, const wchar_t* className)
{
    std::vector<HWND> controls;
    for (HWND child = FindWindowExW(form, nullptr, className, nullptr); child != nullptr;
         child = FindWindowExW(form, child, className, nullptr))
        controls.push_back(child);
    return controls;
}

/// Types into the open form once its loop runs, then presses OK.
void CALLBACK typeAndAccept(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    HWND form = FindWindowW(ModalForm::kClassName, nullptr);
    ASSERT_NE(form, nullptr);
    const std::vector<HWND> edits = controlsOf(form, L"EDIT");
    const std::vector<HWND> choices = controlsOf(form, L"COMBOBOX");
    ASSERT_EQ(edits.size(), 7u);   // page, at, steps-per-bit, data-bits, stop-bits, bytes, text
    ASSERT_EQ(choices.size(), 2u); // line, parity
    SetWindowTextW(edits[6], L"Hé");
    SendMessageW(choices[1], CB_SETCURSEL, 2, 0); // "Impaire"
    SendMessageW(form, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(choices[1]), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(choices[1]));
    PostMessageW(form, WM_COMMAND, IDOK, 0);
}

TEST(OperationFormWindow, GivesBackWhatWasTypedInARecipesSpelling)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    const OperationForm& uart = *findOperationForm("uart");
    std::vector<std::string> values = initialValues(uart);
    values[static_cast<std::size_t>(fieldIndex(uart, "line"))] = "d4";
    std::vector<std::vector<std::string>> told;
    SetTimer(nullptr, 0, 50, &typeAndAccept);
    const bool accepted =
        runOperationForm(owner, nullptr, uart, values,
                         [&](const std::vector<std::string>& now) { told.push_back(now); });
    DestroyWindow(owner);
    ASSERT_TRUE(accepted);
    std::vector<std::string> expected = initialValues(uart);
    expected[static_cast<std::size_t>(fieldIndex(uart, "line"))] = "d4";
    expected[static_cast<std::size_t>(fieldIndex(uart, "text"))] = "Hé";
    expected[static_cast<std::size_t>(fieldIndex(uart, "parity"))] = "odd";
    EXPECT_EQ(values, expected);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), expected) << "the last change told is the form as accepted";
}

/// What the keys pressed into the clock's form reached, one timer tick apart.
struct MnemonicRun {
    std::vector<WPARAM> letters{L'i', L'e', L'p'};
    std::size_t next = 0;
    std::vector<HWND> focused;
    std::vector<HWND> edits;
} g_mnemonics;

/// Alt and a letter, as the keyboard gives it to the focused control.
void CALLBACK pressMnemonics(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND form = FindWindowW(ModalForm::kClassName, nullptr);
    MnemonicRun& run = g_mnemonics;
    if (form == nullptr)
        return;
    if (run.next > 0)
        run.focused.push_back(GetFocus());
    if (run.next == run.letters.size()) {
        KillTimer(nullptr, timer);
        run.edits = controlsOf(form, L"EDIT");
        PostMessageW(form, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    PostMessageW(GetFocus(), WM_SYSCHAR, run.letters[run.next++], LPARAM(1) << 29);
}

TEST(OperationFormWindow, AltAndALabelsLetterMovesTheFocusToItsField)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    const OperationForm& clock = *findOperationForm("clock");
    std::vector<std::string> values = initialValues(clock);
    SetTimer(nullptr, 0, 50, &pressMnemonics);
    EXPECT_FALSE(runOperationForm(owner, nullptr, clock, values, [](const auto&) {}));
    DestroyWindow(owner);
    // "Pér&iode (pas) :", "Pr&emier pas à 1 après (pas) :", "&Page :": fields 4, 6 and 0.
    ASSERT_EQ(g_mnemonics.edits.size(), 7u);
    const std::vector<HWND> expected = {g_mnemonics.edits[4], g_mnemonics.edits[6],
                                        g_mnemonics.edits[0]};
    EXPECT_EQ(g_mnemonics.focused, expected);
}

} // namespace
} // namespace vellaro::win32

// SPDX-License-Identifier: MIT
// The "Ouvrir" dialog under what a user may type into it (run in a Wine desktop).

#include "OpenDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace vellaro::win32 {
namespace {

/// Waits on another thread for the dialog @p owner shows, types @p name into
/// its name field and confirms it, as a person would with Enter.
class DialogAnswer {
public:
    DialogAnswer(HWND owner, std::wstring name)
        : m_thread([this, owner, name = std::move(name)] { answer(owner, name); })
    {
    }
    ~DialogAnswer() { m_thread.join(); }
    bool typed() const { return m_typed; }

private:
    void answer(HWND owner, const std::wstring& name)
    {
        for (int attempt = 0; attempt < 400; ++attempt) {
            Sleep(25);
            HWND box = nullptr;
            while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr)
                if (GetWindow(box, GW_OWNER) == owner && IsWindowVisible(box))
                    break;
            if (box == nullptr)
                continue;
            Sleep(200);
            // The name field: the edit inside the name combo (cmb13).
            HWND field = nullptr;
            EnumChildWindows(
                box,
                [](HWND child, LPARAM found) -> BOOL {
                    wchar_t name[16] = {};
                    GetClassNameW(child, name, 16);
                    if (GetDlgCtrlID(child) != 0x47c || std::wstring(name) != L"Edit")
                        return TRUE;
                    *reinterpret_cast<HWND*>(found) = child;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&field));
            if (field != nullptr)
                SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
            m_typed = field != nullptr;
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
            // Whatever the dialog makes of it, it must close: cancel what stays.
            for (int wait = 0; wait < 80 && IsWindow(box); ++wait) {
                Sleep(25);
                HWND message = nullptr;
                while ((message = FindWindowExW(nullptr, message, L"#32770", nullptr)) != nullptr)
                    if (GetWindow(message, GW_OWNER) == box)
                        PostMessageW(message, WM_COMMAND, IDOK, 0);
            }
            if (IsWindow(box))
                PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
            return;
        }
    }

    std::atomic<bool> m_typed{false};
    std::thread m_thread;
};

class OpenDialogTest : public ::testing::Test {
protected:
    OpenDialogTest()
    {
        owner = CreateWindowExW(0, L"STATIC", L"Vellaro", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~OpenDialogTest() override { DestroyWindow(owner); }
    HWND owner = nullptr;
};

TEST_F(OpenDialogTest, TakesANameWholeWhateverItsLength)
{
    const std::wstring longStem(300, L'a');
    const struct {
        std::wstring typed;
        bool relative;
    } cases[] = {
        {L"C:\\court.txt", false},
        {L"C:\\" + longStem + L".txt", false},
        {L"C:\\" + std::wstring(5000, L'b') + L"\\seq.txt", false},
        {longStem + L".txt", true},
    };
    for (const auto& c : cases) {
        TOpenDialog dialog;
        bool confirmed = false;
        {
            DialogAnswer answer(owner, c.typed);
            confirmed = dialog.execute(owner);
            EXPECT_TRUE(answer.typed()) << c.typed.size();
        }
        ASSERT_TRUE(confirmed) << c.typed.size();
        if (c.relative) {
            // Completed with the dialog's folder.
            const std::wstring& name = dialog.fileName();
            EXPECT_EQ(name.substr(1, 2), L":\\");
            EXPECT_EQ(name.substr(name.size() - c.typed.size() - 1), L"\\" + c.typed);
        } else {
            EXPECT_EQ(dialog.fileName(), c.typed);
        }
    }
}

} // namespace
} // namespace vellaro::win32

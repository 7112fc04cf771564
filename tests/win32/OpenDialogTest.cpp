// SPDX-License-Identifier: MIT
// The "Ouvrir" dialog under what a user may type into it (run in a Wine desktop).

#include "OpenDialog.h"

#include "ChronogrammeWindow.h"
#include "ShownBox.h"
#include "WideText.h"
#include "platform/FileIO.h"

#include <gtest/gtest.h>

#include <commdlg.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vellaro::win32 {
namespace {

std::wstring textsOf(HWND box)
{
    std::wstring texts;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM all) -> BOOL {
            wchar_t text[4096] = {};
            GetWindowTextW(child, text, 4096);
            *reinterpret_cast<std::wstring*>(all) += std::wstring(text) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

/// Waits on another thread for the dialog @p owner shows, types @p name into
/// its name field and confirms it, as a person would with Enter. A box the
/// dialog then shows (its question, its refusal) is answered with @p reply
/// and its texts kept; a dialog still open after that is cancelled.
class DialogAnswer {
public:
    DialogAnswer(HWND owner, std::wstring name, int reply = IDOK)
        : m_reply(reply), m_thread([this, owner, name = std::move(name)] { answer(owner, name); })
    {
    }
    ~DialogAnswer() { join(); }
    bool typed() const { return m_typed; }
    /// The texts of the boxes the dialog showed, once joined.
    std::vector<std::wstring> boxes() { join(); return m_boxes; }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void answer(HWND owner, const std::wstring& name)
    {
        for (int attempt = 0; attempt < 400; ++attempt) {
            Sleep(25);
            HWND box = testing::shownBoxOf(owner);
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
                    if (GetWindow(message, GW_OWNER) == box && IsWindowVisible(message)) {
                        Sleep(100); // its texts are set right after it shows
                        m_boxes.push_back(textsOf(message));
                        PostMessageW(message, WM_COMMAND, m_reply, 0);
                        while (IsWindow(message))
                            Sleep(10);
                    }
            }
            if (IsWindow(box))
                PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
            return;
        }
    }

    const int m_reply;
    std::atomic<bool> m_typed{false};
    std::vector<std::wstring> m_boxes;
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

/// A folder under the temporary one whose full name is about @p length
/// characters, made of components the file systems take (up to 200 each).
std::wstring deepFolder(std::size_t length)
{
    wchar_t temporary[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temporary);
    std::wstring folder = std::wstring(temporary) + L"vellaro-long";
    CreateDirectoryW(folder.c_str(), nullptr);
    while (folder.size() < length) {
        folder += L"\\" + std::wstring(std::min<std::size_t>(200, length - folder.size()), L'd');
        CreateDirectoryW(withinLengthLimit(folder).c_str(), nullptr);
    }
    return folder;
}

bool writeFile(const std::wstring& name, const std::string& bytes)
{
    HANDLE file = CreateFileW(withinLengthLimit(name).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return written == bytes.size();
}

std::string readFile(const std::wstring& name)
{
    HANDLE file = CreateFileW(withinLengthLimit(name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(1 << 20, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// The editor's save dialog: a file that exists is replaced only after the
// question, however long its name; "Non" leaves the dialog open and chooses nothing.
TEST_F(OpenDialogTest, ASaveOverAnExistingFileAlwaysAsks)
{
    for (const std::size_t length : {std::size_t(40), std::size_t(300), std::size_t(1000)}) {
        const std::wstring existing = deepFolder(length) + L"\\feuille.txt";
        ASSERT_TRUE(writeFile(existing, "old")) << length;
        FileDialogRequest request;
        request.save = true;
        request.defaultExtension = L"txt";
        request.flags = OFN_OVERWRITEPROMPT;
        for (const int reply : {IDNO, IDYES}) {
            std::optional<FileDialogChoice> chosen;
            DialogAnswer answer(owner, existing, reply);
            chosen = runFileDialog(owner, request);
            const std::vector<std::wstring> boxes = answer.boxes();
            ASSERT_EQ(boxes.size(), 1u) << length;
            // Ours names the file; the system's own (short names) shows its text its own way.
            if (length >= MAX_PATH) {
                EXPECT_NE(boxes[0].find(L"feuille.txt existe déjà"), std::wstring::npos)
                    << length;
            }
            if (reply == IDNO) {
                EXPECT_FALSE(chosen) << length;
            } else {
                ASSERT_TRUE(chosen) << length;
                EXPECT_EQ(chosen->name, existing);
            }
        }
        EXPECT_EQ(readFile(existing), "old") << "the dialog itself writes nothing";
    }
}

// An open dialog whose file must exist refuses a long name of no file, as it
// refuses a short one, and stays open.
TEST_F(OpenDialogTest, AFileThatMustExistIsLookedForWhateverTheLengthOfItsName)
{
    FileDialogRequest request;
    request.flags = OFN_FILEMUSTEXIST;
    for (const std::size_t length : {std::size_t(300), std::size_t(5000)}) {
        DialogAnswer answer(owner, L"C:\\" + std::wstring(length, L'n') + L"\\absent.txt");
        EXPECT_FALSE(runFileDialog(owner, request)) << length;
        EXPECT_EQ(answer.boxes().size(), 1u) << length;
    }
}

// The Chronogramme's save dialog is the guarded one: 300 characters save the
// file there; 5,000 in a folder that does not exist are refused by the dialog,
// and the program goes on.
TEST_F(OpenDialogTest, TheChronogrammeSavesUnderALongNameThroughTheGuardedDialog)
{
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                             0, 0, L"MS Sans Serif");
    {
        ChronogrammeWindow window(GetModuleHandleW(nullptr), nullptr, font);
        ConversionOutcome outcome;
        outcome.sheetPath = "Z:\\feuilles\\seq.txt";
        outcome.imagePath = "Z:\\feuilles\\seq.BIN";
        outcome.imageWritten = true;
        outcome.dataprog[3] = 0x41;
        window.showConversion(outcome, nullptr);
        window.open();

        const std::wstring saved = deepFolder(300) + L"\\seq.vcd";
        DeleteFileW(withinLengthLimit(saved).c_str()); // a new name: no question
        {
            DialogAnswer answer(window.handle(), saved);
            window.saveChronogramme();
            EXPECT_TRUE(answer.boxes().empty());
        }
        EXPECT_EQ(readFile(saved), window.rules().fileBytes(ChronogrammeFile::Vcd));

        const std::wstring nowhere = L"C:\\" + std::wstring(5000, L'c') + L"\\seq.vcd";
        {
            DialogAnswer answer(window.handle(), nowhere);
            window.saveChronogramme();
            EXPECT_EQ(answer.boxes().size(), 1u);
        }
        EXPECT_TRUE(IsWindow(window.handle()));

        // A step time the field cannot read: refused before any dialog shows.
        SetDlgItemTextW(window.handle(), ChronogrammeWindow::kStepTimeId, L"abc");
        HWND refusal = nullptr;
        std::thread look([&] {
            for (int i = 0; i < 200 && refusal == nullptr; ++i) {
                Sleep(25);
                HWND box = testing::shownBoxOf(window.handle());
                if (box != nullptr) {
                    Sleep(100);
                    refusal = box;
                    const std::wstring texts = textsOf(box);
                    EXPECT_NE(texts.find(L"Durée d'un pas : « abc » n'est pas une durée"),
                              std::wstring::npos)
                        << narrow(texts);
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                }
            }
        });
        window.saveChronogramme();
        look.join();
        EXPECT_NE(refusal, nullptr);
    }
    DeleteObject(font);
}

} // namespace
} // namespace vellaro::win32

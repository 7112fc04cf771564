// Sheets dropped on the main window from the file manager (run in a Wine
// desktop): what a drop names, and the conversion one sheet starts.

#include "DroppedFile.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "VellaroResources.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace vellaro::win32 {
namespace {

namespace fs = std::filesystem;

/// What the file manager hands over: a DROPFILES block of wide names, each
/// ended by a zero, the list by one more.
HDROP dropOf(const std::vector<std::wstring>& paths)
{
    std::wstring names;
    for (const auto& path : paths)
        names.append(path).push_back(L'\0');
    names.push_back(L'\0');
    const std::size_t bytes = names.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), bytes);
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST(DroppedFile, OnlyADropOfOneFileNamesIt)
{
    const std::wstring sheet = L"C:\\feuilles\\séquence ü.txt";
    EXPECT_EQ(takeSingleDroppedFile(dropOf({sheet})), sheet);
    EXPECT_EQ(takeSingleDroppedFile(dropOf({})), std::nullopt);
    EXPECT_EQ(takeSingleDroppedFile(dropOf({sheet, L"C:\\feuilles\\autre.txt"})), std::nullopt);
}

/// Runs the window's messages until @p done, or for @p limit; whether @p done.
template <class Condition> bool pumpUntil(Condition done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool openEnabled(const TForm1& form)
{
    HWND toolBar = FindWindowExW(form.handle(), nullptr, TOOLBARCLASSNAMEW, nullptr);
    return SendMessageW(toolBar, TB_ISBUTTONENABLED, VELLARO_CMD_TOOLBUTTON2, 0) != 0;
}

void drop(const TForm1& form, const std::vector<std::wstring>& paths)
{
    SendMessageW(form.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(paths)), 0);
}

TEST(MainWindowDrop, ConvertsOneDroppedSheetAndIgnoresSeveral)
{
    // A conversion enters its sheet's folder; leave it so the folder can go.
    const fs::path startFolder = fs::current_path();
    {
        test::TempDir folder;
        const fs::path sheet = folder.path() / fs::path(u8"séquence.txt");
        const fs::path image = folder.path() / fs::path(u8"séquence.BIN");
        const fs::path other = folder.path() / "autre.txt";
        const fs::path fixture = test::dataDir() / "sheets" / "fields.txt";
        fs::copy_file(fixture, sheet);
        fs::copy_file(fixture, other);
        const auto imageCount = [&] {
            return std::count_if(fs::directory_iterator(folder.path()), fs::directory_iterator(),
                                 [](const fs::directory_entry& entry) {
                                     return entry.path().extension() == ".BIN";
                                 });
        };
        {
            TForm1 form(GetModuleHandleW(nullptr));

            drop(form, {sheet.wstring(), other.wstring()});
            (void)pumpUntil([] { return false; }, std::chrono::milliseconds(300));
            EXPECT_EQ(imageCount(), 0) << "a drop of two sheets converted one";
            EXPECT_TRUE(openEnabled(form));

            drop(form, {sheet.wstring()});
            ASSERT_TRUE(pumpUntil([&] { return fs::exists(image) && openEnabled(form); },
                                  std::chrono::seconds(20)))
                << "no image after the drop";
            EXPECT_EQ(test::readBytes(image),
                      test::readBytes(test::dataDir() / "expected" / "fields.txt.BIN"));
            EXPECT_EQ(test::readBytes(folder / "debug.txt"),
                      test::readBytes(test::dataDir() / "expected" / "fields.txt.debug.txt"));
            EXPECT_EQ(imageCount(), 1);
            fs::current_path(startFolder);
        }
        // The closed window asked the thread to quit; later tests pump this thread too.
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
}

} // namespace
} // namespace vellaro::win32

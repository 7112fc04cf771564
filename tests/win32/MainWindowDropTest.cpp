// SPDX-License-Identifier: MIT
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
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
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

/// A DROPFILES header followed by @p names as they lie in memory.
std::string dropBlock(bool wide, const std::string& names, DWORD namesAt = sizeof(DROPFILES))
{
    DROPFILES header{};
    header.pFiles = namesAt;
    header.fWide = wide;
    std::string block(reinterpret_cast<const char*>(&header), sizeof(header));
    return block + names;
}

TEST(DroppedFile, ABlockIsReadWithinItsBoundsOnly)
{
    using Names = std::optional<std::vector<std::wstring>>;
    const std::string wideSeq("s\0e\0q\0\0\0\0\0", 10);
    const struct {
        const char* what;
        std::string block;
        Names names;
    } cases[] = {
        {"wide names", dropBlock(true, wideSeq), std::vector<std::wstring>{L"seq"}},
        {"ANSI names", dropBlock(false, std::string("a.txt\0b\0\0", 10)),
         std::vector<std::wstring>{L"a.txt", L"b"}},
        {"an empty list", dropBlock(false, std::string(1, '\0')), std::vector<std::wstring>{}},
        {"a header cut short", dropBlock(true, "").substr(0, 12), std::nullopt},
        {"no list behind the header", dropBlock(true, ""), std::nullopt},
        {"names elsewhere", dropBlock(true, wideSeq, 4), std::nullopt},
        {"names past the end", dropBlock(true, wideSeq, 4000), std::nullopt},
        {"a name without its end", dropBlock(false, "a.txt"), std::nullopt},
        {"a list without its end", dropBlock(false, std::string("a.txt\0", 6)), std::nullopt},
        {"half a wide character", dropBlock(true, std::string("s\0e", 3)), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesInDropBlock(c.block.data(), c.block.size()), c.names) << c.what;
}

TEST(DroppedFile, AHandleThatIsNotOneOfOursIsLeftAlone)
{
    // What a drop forwarded from another process carries: that process's
    // handle, meaningless here, pointing anywhere.
    char onTheStack[64] = {};
    std::vector<char> heap(4096, 'x');
    const HDROP handles[] = {
        reinterpret_cast<HDROP>(static_cast<std::uintptr_t>(0x7ff0'1234'0000ull)),
        reinterpret_cast<HDROP>(onTheStack),
        reinterpret_cast<HDROP>(heap.data() + 64),
    };
    for (HDROP handle : handles)
        EXPECT_EQ(takeSingleDroppedFile(handle), std::nullopt) << handle;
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

            // A drop forwarded with another process's handle converts nothing.
            SendMessageW(form.handle(), WM_DROPFILES, 0x7ff012340000ull, 0);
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

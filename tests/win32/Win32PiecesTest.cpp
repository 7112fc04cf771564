// SPDX-License-Identifier: MIT
#include "DiagramArea.h"
#include "ErrorBox.h"
#include "ImageList.h"
#include "JpegPicture.h"
#include "WindowThreadQueue.h"
#include "XpmImage.h"

#include "KeyBindings.h"

#include "images/imagelist_0.xpm"
#include "images/imagelist_1.xpm"
#include "images/imagelist_2.xpm"
#include "images/imagelist_3.xpm"
#include "images/imagelist_4.xpm"
#include "images/imagelist_5.xpm"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <objbase.h>
#include <thread>
#include <vector>

namespace vellaro::win32 {
namespace {

// The diagram's keys come from the one table the list of keys is made from:
// each of its keys is reached here, and nothing else.
TEST(DiagramKeys, EveryKeyOfTheTableIsBoundAndNoOther)
{
    // A code means something different in each lookup: VK_RIGHT is 0x27, which read as a character
    // is an apostrophe. So every code from 1 to 255 goes through the scroll, control and character
    // lookups, and a key counts as bound when one of them gives its meaning.
    for (const DiagramKeyBinding& binding : diagramKeyBindings()) {
        bool bound = false;
        for (WPARAM code = 1; code < 256; ++code)
            bound = bound || diagramScrollKey(code) == binding.meaning ||
                    diagramControlKey(code) == binding.meaning ||
                    diagramCharacterKey(code) == binding.meaning;
        EXPECT_TRUE(bound) << binding.key;
    }
    EXPECT_EQ(diagramCharacterKey(L'+'), DiagramKey::ZoomIn);
    EXPECT_EQ(diagramCharacterKey(L'0'), DiagramKey::Fit);
    EXPECT_EQ(diagramControlKey(VK_RIGHT), DiagramKey::NextEdge);
    EXPECT_EQ(diagramScrollKey(VK_NEXT), DiagramKey::PageDown);
    // An empty result is how a lookup says that a code is not bound. These three samples cover one
    // unbound code for each lookup.
    EXPECT_EQ(diagramCharacterKey(L'a'), std::nullopt);
    EXPECT_EQ(diagramControlKey(VK_HOME), std::nullopt);
    EXPECT_EQ(diagramScrollKey(VK_F1), std::nullopt);
}

// A picture's lines with their number, kept together because an array passed as a pointer loses
// its size and parseXpm has to be told where the lines end.
struct XpmLines {
    const char* const* lines;
    std::size_t count;
};
// ImageList1's images, in its order.
const XpmLines kToolbarImages[] = {
    {imagelist_0, std::size(imagelist_0)}, {imagelist_1, std::size(imagelist_1)},
    {imagelist_2, std::size(imagelist_2)}, {imagelist_3, std::size(imagelist_3)},
    {imagelist_4, std::size(imagelist_4)}, {imagelist_5, std::size(imagelist_5)},
};

TEST(XpmImage, ReadsEveryToolbarImageWithItsMask)
{
    for (const auto& xpm : kToolbarImages) {
        const auto image = parseXpm(xpm.lines, xpm.count);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 16);
        EXPECT_EQ(image->height, 16);
        ASSERT_EQ(image->colours.size(), 256u);
        ASSERT_EQ(image->transparent.size(), 256u);
        // Every image has a see-through part and a drawn part.
        const auto clear = std::count(image->transparent.begin(), image->transparent.end(), true);
        // The two bounds are strict: a mask that is all clear or all drawn fails, even when its
        // size is right.
        EXPECT_GT(clear, 0);
        EXPECT_LT(clear, 256);
    }
}

// Each image of the list, drawn over a colour no image has, shows its own
// picture: its colours where drawn, the ground where see-through.
TEST(ImageList, DrawsEachImageAsItsPictureWithItsMask)
{
    TImageList list;
    // Checked before the loop, so that each index below stands for one picture both in the list
    // and in kToolbarImages.
    ASSERT_EQ(ImageList_GetImageCount(list.handle()), static_cast<int>(std::size(kToolbarImages)));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC and not from dc: a new memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would have no colours to compare.
    HBITMAP target = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, target);
    constexpr COLORREF ground = RGB(255, 0, 255);
    HBRUSH groundBrush = CreateSolidBrush(ground);
    const RECT all{0, 0, 16, 16};
    for (int index = 0; index < static_cast<int>(std::size(kToolbarImages)); ++index) {
        const auto image = parseXpm(kToolbarImages[index].lines, kToolbarImages[index].count);
        ASSERT_TRUE(image);
        // The ground is laid again for each image. ILD_TRANSPARENT leaves the see-through pixels
        // untouched, so the picture before would otherwise show through.
        FillRect(dc, &all, groundBrush);
        ASSERT_TRUE(ImageList_Draw(list.handle(), index, dc, 0, 0, ILD_TRANSPARENT));
        // Pixels that differ are counted, so a bad image gives one failure with a total and not up
        // to 256 of them.
        int wrong = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * 16 + x;
                const std::uint32_t rgb = image->colours[i];
                // The parser gives 0xRRGGBB while a COLORREF holds red in its low byte, so the
                // parts are taken out one by one: 0xFF8000 becomes RGB(255, 128, 0), which is
                // 0x0080FF as a number.
                const COLORREF expected =
                    image->transparent[i] ? ground : RGB(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff);
                wrong += GetPixel(dc, x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "image " << index;
    }
    DeleteObject(groundBrush);
    // The bitmap has to leave the DC before it is deleted, as GDI does not delete one that is
    // still selected. The brush was only passed to FillRect and can go at any time.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

TEST(XpmImage, ColoursAndTransparencyByPixel)
{
    // The header reads 3 wide, 2 high, 3 colours, 2 characters per pixel. The row "..aabb" is
    // therefore cut into "..", "aa" and "bb": see-through, 0xFF8000, 0x0000FF.
    const char* const xpm[] = {"3 2 3 2",      ".. c None", "aa c #FF8000",
                               "bb c #0000ff", "..aabb",    "bbaa.."};
    const auto image = parseXpm(xpm, std::size(xpm));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->colours,
              (std::vector<std::uint32_t>{0, 0xFF8000, 0x0000FF, 0x0000FF, 0xFF8000, 0}));
    // A see-through pixel has colour 0, the same as black, so only this mask tells the two apart.
    EXPECT_EQ(image->transparent, (std::vector<bool>{true, false, false, false, false, true}));
}

TEST(XpmImage, RefusesWhatItCannotRead)
{
    // Each picture breaks one rule: a pixel with no colour entry, a row shorter than the width, a
    // colour given by name, fewer rows than the height, a header without numbers.
    const char* const unknownPixel[] = {"2 1 1 1", "a c #000000", "ab"};
    const char* const shortRow[] = {"2 1 1 1", "a c #000000", "a"};
    const char* const namedColour[] = {"1 1 1 1", "a c red", "a"};
    const char* const missingRows[] = {"1 2 1 1", "a c #000000", "a"};
    const char* const badHeader[] = {"sixteen", "a c #000000", "a"};
    EXPECT_FALSE(parseXpm(unknownPixel, std::size(unknownPixel)));
    EXPECT_FALSE(parseXpm(shortRow, std::size(shortRow)));
    EXPECT_FALSE(parseXpm(namedColour, std::size(namedColour)));
    EXPECT_FALSE(parseXpm(missingRows, std::size(missingRows)));
    EXPECT_FALSE(parseXpm(badHeader, std::size(badHeader)));
}

TEST(ApplicationTitle, FromTheExecutableName)
{
    // The title ends at the first dot, not the last: "vellaro.old.exe" gives "vellaro". The first
    // letter stays as it is and the others become small, accented names included.
    const struct {
        const wchar_t* fileName;
        const wchar_t* title;
    } cases[] = {
        {L"Vellaro.exe", L"Vellaro"},     {L"VELLARO.EXE", L"Vellaro"},
        {L"vellaro.old.exe", L"vellaro"}, {L"ÉDITEUR.EXE", L"Éditeur"},
        {L"Vellaro", L"Vellaro"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titleFromExecutableName(c.fileName), c.title) << c.fileName;
}

/// The system's decoder on this thread, as the window has it.
class ComApartment {
public:
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

TEST(JpegPicture, TheSystemDecodesTheAboutPictureAtItsOwnSize)
{
    // Declared before the pictures, so it is destroyed after them and COM outlasts whatever they
    // hold.
    ComApartment com;
    // Binary mode matters on Windows: text mode would turn CR LF pairs into LF and could stop at a
    // 0x1A byte inside the picture.
    std::ifstream file(VELLARO_RESOURCES_DIR "/images/about.jpg", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    // A file that does not open gives an empty vector, so a wrong path shows here and not as a
    // decoding failure.
    ASSERT_FALSE(bytes.empty());
    const JpegPicture picture(bytes.data(), bytes.size());
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(picture.width(), 226);
    EXPECT_EQ(picture.height(), 226);

    // A cut-off file or no picture at all leaves the area empty, nothing worse.
    const JpegPicture truncated(bytes.data(), 100);
    EXPECT_FALSE(truncated.isValid());
    const char notAPicture[] = "Vellaro";
    EXPECT_FALSE(JpegPicture(notAPicture, sizeof notAPicture).isValid());
    EXPECT_FALSE(JpegPicture(nullptr, 0).isValid());
}

/// A message-only window that runs the queue, as the main window does.
class QueueWindow {
public:
    explicit QueueWindow(WindowThreadQueue& queue)
    {
        WNDCLASSW windowClass{};
        // A lambda used as a window procedure cannot capture, so the queue is reached through the
        // window's user data.
        windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM w, LPARAM l) -> LRESULT {
            if (message == WindowThreadQueue::kMessage) {
                reinterpret_cast<WindowThreadQueue*>(GetWindowLongPtrW(window, GWLP_USERDATA))
                    ->runPending();
                return 0;
            }
            return DefWindowProcW(window, message, w, l);
        };
        windowClass.lpszClassName = L"QueueWindowTest";
        RegisterClassW(&windowClass);
        m_window = CreateWindowW(L"QueueWindowTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
        // The pointer is stored before attach, so the procedure finds it set when the queue's
        // first message arrives.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&queue));
        queue.attach(m_window);
    }
    ~QueueWindow() { DestroyWindow(m_window); }

    /// Runs the window's messages until @p done() holds, for at most @p milliseconds.
    template <class Done> bool pumpUntil(Done done, ULONGLONG milliseconds = 5000)
    {
        const ULONGLONG deadline = GetTickCount64() + milliseconds;
        MSG message;
        while (!done() && GetTickCount64() < deadline) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            Sleep(1);
        }
        // Asked once more because the condition may have come true in the last batch of messages,
        // just as the time ran out.
        return done();
    }

private:
    HWND m_window = nullptr;
};

TEST(WindowThreadQueue, RunsCallsFromAnotherThreadInOrderOnTheWindowsThread)
{
    WindowThreadQueue queue;
    QueueWindow window(queue);
    const DWORD windowThread = GetCurrentThreadId();
    // These need no lock: the job only posts, and the calls that write them are expected on this
    // thread, which also reads them.
    std::vector<int> order;
    bool allOnWindowThread = true;
    std::thread job([&] {
        for (int i = 0; i < 500; ++i)
            queue.post([&, i] {
                allOnWindowThread = allOnWindowThread && GetCurrentThreadId() == windowThread;
                order.push_back(i);
            });
    });
    // Joining before any message is pumped means all 500 calls are waiting when the first one
    // runs. It also requires post not to wait for the window's thread, or this line would hang.
    job.join();
    // Must stop the test on failure, since the loop below reads order up to index 499.
    ASSERT_TRUE(window.pumpUntil([&] { return order.size() == 500; }));
    EXPECT_TRUE(allOnWindowThread);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(WindowThreadQueue, ACallThatRunsAModalLoopDoesNotHoldBackTheNextOnes)
{
    WindowThreadQueue queue;
    QueueWindow window(queue);
    bool second = false;
    bool secondRanInsideFirst = false;
    // Both calls are queued before pumping starts. The first then pumps from inside itself, and
    // the second has to run in that inner loop while the first is still unfinished.
    queue.post([&] {
        // As an error box does: messages keep flowing while it is up.
        window.pumpUntil([&] { return second; });
        secondRanInsideFirst = second;
    });
    queue.post([&] { second = true; });
    ASSERT_TRUE(window.pumpUntil([&] { return second; }));
    // The wait above is not enough: if the second call were held back, the inner loop would give
    // up after its 5 seconds, the second would run afterwards, and only this flag would stay
    // false.
    EXPECT_TRUE(secondRanInsideFirst);
}

TEST(WindowThreadQueue, AfterTheWindowLetsGoNothingRuns)
{
    WindowThreadQueue queue;
    QueueWindow window(queue);
    int ran = 0;
    queue.post([&] { ++ran; });
    // One call is posted before the detach and one after it; both must be dropped, the one already
    // waiting included.
    queue.detach();
    queue.post([&] { ++ran; });
    // The condition is never met, so messages are pumped for the full 200 ms and a call still on
    // its way has time to show up in the count.
    window.pumpUntil([] { return false; }, 200);
    EXPECT_EQ(ran, 0);
}

} // namespace
} // namespace vellaro::win32

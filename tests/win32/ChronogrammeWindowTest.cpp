// SPDX-License-Identifier: MIT
// The Chronogramme window on Windows (run in a Wine desktop with a display):
// what GDI paints for a known image, the page choice and the findings' list,
// keys and wheel, following conversions.

#include "ChronogrammeWindow.h"

#include "ChronogrammeTexts.h"
#include "ImageBuilder.h"
#include "WideText.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cmath>
#include <string>

namespace vellaro::win32 {
namespace {

using namespace diagram;

/// An image whose page 0 holds bit 0 from step 8 to 15 and the hold marker at
/// step 20; every other cell is 0.
ConversionOutcome knownConversion()
{
    ConversionOutcome outcome;
    outcome.sheetPath = "Z:\\feuilles\\seq.txt";
    outcome.imagePath = "Z:\\feuilles\\seq.BIN";
    outcome.imageWritten = true;
    for (int step = 8; step < 16; ++step)
        outcome.dataprog[static_cast<std::size_t>(cible(0, step))] = 0x01;
    outcome.dataprog[static_cast<std::size_t>(cible(0, 20))] = 0x80;
    return outcome;
}

Finding findingAt(int line, int page, int step, const char* message)
{
    // A page and step of -1 make a finding that belongs to no cell, such as one about the header.
    Finding finding;
    finding.line = line;
    finding.column = 4;
    finding.page = page;
    finding.step = step;
    finding.code = "out-of-range";
    finding.message = message;
    return finding;
}

std::wstring controlText(HWND window, int id)
{
    // Text over 511 characters comes back cut, so compare only shorter ones.
    wchar_t text[512] = {};
    GetDlgItemTextW(window, id, text, 512);
    return text;
}

class ChronogrammeWindowTest : public ::testing::Test {
protected:
    ChronogrammeWindowTest()
    {
        // A fixed size, so that the zoom and scroll positions do not depend on where the window
        // first opens.
        SetWindowPos(window.handle(), nullptr, 0, 0, 900, 640, SWP_NOZORDER | SWP_NOACTIVATE);
        // Tests choose these by index: 0 is on page 0, 1 on page 5, and 2 has no cell at all.
        findings.listed = {findingAt(31, 0, 30, "Valeur hors de 0 à 255"),
                           findingAt(40, 5, 17, "Champ vide"), findingAt(1, -1, -1, "En-tête")};
        findings.total = 3;
    }
    ~ChronogrammeWindowTest() override { DeleteObject(font); }

    /// Paints the diagram area into a bitmap of its own (no display is
    /// needed) and hands @p look the device context to read pixels from.
    template <class Look> void paintAndLook(Look look)
    {
        RECT area{};
        GetClientRect(window.diagramArea(), &area);
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = area.right;
        // A negative height makes the bitmap top-down: row 0 is the top one, as in the window.
        format.bmiHeader.biHeight = -area.bottom;
        format.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel the colours are kept exactly, so tests can compare them with ==.
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        window.paintDiagram(dc);
        look(dc, area);
        // A bitmap cannot be deleted while a device context still has it selected.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    /// The colour GDI paints at diagram point (x, y).
    COLORREF paintedAt(double x, double y)
    {
        COLORREF colour = 0;
        // Paints the whole diagram again for each probe. A point outside the bitmap reads as
        // CLR_INVALID, which equals none of the expected colours, so a probe scrolled out of view
        // fails instead of passing by chance.
        paintAndLook([&](HDC dc, const RECT&) {
            const DiagramViewport& view = window.viewport();
            colour = GetPixel(dc, static_cast<int>(std::lround(view.toViewX(x))),
                              static_cast<int>(std::lround(view.toViewY(y))));
        });
        return colour;
    }

    // Declared before the window, whose initializer takes it: members are built in the order they
    // are declared.
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                             0, L"MS Sans Serif");
    ChronogrammeWindow window{GetModuleHandleW(nullptr), nullptr, font};
    SheetFindings findings;
};

// Written out as literals, so a change to the painted colours must be made here too.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSignal = RGB(0x1c, 0x4f, 0x9c);
constexpr COLORREF kHeld = RGB(0xfb, 0xe3, 0xc8);
constexpr COLORREF kFinding = RGB(0xf9, 0xd6, 0x7b);

TEST_F(ChronogrammeWindowTest, PaintsTheBitsHoldsAndFindingsOfTheImage)
{
    window.showConversion(knownConversion(), &findings);
    // Steps wide enough that no ruler grid line falls on a probe.
    while (window.viewport().zoom() < 2)
        SendMessageW(window.diagramArea(), WM_CHAR, L'+', 0);
    // The probes lie between steps 5 and 40, which have to be inside the painted area after the
    // zooming.
    SendMessageW(window.diagramArea(), WM_KEYDOWN, VK_HOME, 0);
    const Diagram& shown = window.viewport().diagram();
    // Lane 0 draws bit 0. Its low level runs 1.5 above the bottom of the lane and its high level
    // kLevelHeight above that.
    const double lane0 = Diagram::laneTop(*shown.pageTop(0), 0);
    const double high = lane0 + kLaneHeight - 1.5 - kLevelHeight;
    const double low = lane0 + kLaneHeight - 1.5;
    // The middle of a step keeps clear of the vertical edges where a signal changes level.
    const auto middleOf = [&](int step) { return shown.stepX(step) + kStepWidth / 2; };

    // Step 10 is among the steps 8 to 15 that hold bit 0, step 5 is not. Each is probed at both
    // levels, so a trace drawn at the wrong height fails twice.
    EXPECT_EQ(paintedAt(middleOf(10), high), kSignal) << "bit 0 set";
    EXPECT_EQ(paintedAt(middleOf(10), low), kWhite);
    EXPECT_EQ(paintedAt(middleOf(5), low), kSignal) << "bit 0 clear";
    EXPECT_EQ(paintedAt(middleOf(5), high), kWhite);
    // Bit 2 is clear on the whole page, so its trace stays at the low level and a probe at half
    // height sees only the background: the hold at step 20, the finding at step 30 and plain white
    // at step 40.
    const double between = Diagram::laneTop(*shown.pageTop(0), 2) + kLaneHeight / 2;
    EXPECT_EQ(paintedAt(middleOf(20), between), kHeld);
    EXPECT_EQ(paintedAt(middleOf(30), between), kFinding);
    EXPECT_EQ(paintedAt(middleOf(40), between), kWhite);
}

TEST_F(ChronogrammeWindowTest, FollowsEachConversionWithItsFindings)
{
    window.showConversion(knownConversion(), &findings);
    HWND list = GetDlgItem(window.handle(), ChronogrammeWindow::kFindingListId);
    EXPECT_EQ(controlText(window.handle(), ChronogrammeWindow::kImageNameId),
              L"Z:\\feuilles\\seq.BIN");
    EXPECT_EQ(controlText(window.handle(), ChronogrammeWindow::kFindingsTitleId),
              widen(findingsTitle(&findings)));
    // The finding about the header is listed too, though it has no cell.
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
    wchar_t message[128] = {};
    LVITEMW cell{};
    // Column 2 holds the message; the row is the message's WPARAM, here 0.
    cell.iSubItem = 2;
    cell.pszText = message;
    cell.cchTextMax = 128;
    SendMessageW(list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell));
    EXPECT_STREQ(message, L"Valeur hors de 0 à 255");

    // An image that was not written and no findings at all: the caption, the title and the list
    // must each drop what the first conversion left there.
    ConversionOutcome next = knownConversion();
    next.imageWritten = false;
    window.showConversion(next, nullptr);
    EXPECT_EQ(controlText(window.handle(), ChronogrammeWindow::kImageNameId),
              widen(imageCaption(next)));
    EXPECT_EQ(controlText(window.handle(), ChronogrammeWindow::kFindingsTitleId),
              L"Feuille illisible : pas d'avertissements");
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ChronogrammeWindowTest, ChoosingAFindingShowsItsStepOnItsPage)
{
    const ConversionOutcome outcome = knownConversion();
    window.showConversion(outcome, &findings);
    // Starts from another page, so that the finding on page 5 has to change what is shown.
    window.choosePage(2);
    EXPECT_EQ(window.viewport().diagram().pages, std::vector<int>{2});

    window.chooseFinding(1);
    HWND pageChoice = GetDlgItem(window.handle(), ChronogrammeWindow::kPageChoiceId);
    // Entry 0 of the choice is all pages, so page p is entry p + 1: page 5 is entry 6.
    EXPECT_EQ(SendMessageW(pageChoice, CB_GETCURSEL, 0, 0), 1 + 5);
    EXPECT_EQ(window.viewport().diagram().pages, std::vector<int>{5});
    EXPECT_EQ(window.viewport().markedCell(), (Cell{5, 17}));
    EXPECT_EQ(controlText(window.handle(), ChronogrammeWindow::kStepDetailsId),
              widen(stepText(outcome.dataprog, findings, 5, 17)));

    window.chooseFinding(2); // the header: no step to show
    // The cell marked before stays marked.
    EXPECT_EQ(window.viewport().markedCell(), (Cell{5, 17}));

    // Here -1 asks for all the pages, 16 of them.
    window.choosePage(-1);
    window.focusFindings(); // a finding is chosen already: it stays
    EXPECT_EQ(window.viewport().diagram().pages.size(), 16u);
}

TEST_F(ChronogrammeWindowTest, KeysReachTheDiagramWhereverTheFocusIsAndTheWheelZoomsAndScrolls)
{
    window.showConversion(knownConversion(), &findings);
    HWND area = window.diagramArea();
    EXPECT_TRUE(window.viewport().fitted()) << "opens with every step in view";
    EXPECT_EQ(window.viewport().maxScrollX(), 0);
    // Each pass of the loop starts from this zoom, because the 0 key at its end fits the diagram
    // again.
    const double fitted = window.viewport().zoom();
    // The list and the page choice would otherwise take typed characters for themselves, as a
    // search for an entry.
    for (const int id : {ChronogrammeWindow::kFindingListId, ChronogrammeWindow::kPageChoiceId,
                         ChronogrammeWindow::kDiagramAreaId}) {
        HWND control = GetDlgItem(window.handle(), id);
        SendMessageW(control, WM_CHAR, L'+', 0);
        EXPECT_DOUBLE_EQ(window.viewport().zoom(), fitted * DiagramViewport::kZoomStep) << id;
        SendMessageW(control, WM_CHAR, L'0', 0);
        EXPECT_TRUE(window.viewport().fitted()) << id;
    }
    HWND stepTime = GetDlgItem(window.handle(), ChronogrammeWindow::kStepTimeId);
    // The edit field is the exception. Its caret stands at the start, so the typed 0 goes before
    // "1 µs".
    SendMessageW(stepTime, WM_CHAR, L'0', 0);
    EXPECT_EQ(controlText(window.handle(), ChronogrammeWindow::kStepTimeId), L"01 µs")
        << "typed into the field, not a fit";

    // A fitted diagram has nowhere to scroll, as checked above, so it is zoomed before End is
    // pressed.
    SendMessageW(area, WM_CHAR, L'+', 0);
    SendMessageW(area, WM_KEYDOWN, VK_END, 0);
    SCROLLINFO across{};
    across.cbSize = sizeof across;
    across.fMask = SIF_ALL;
    GetScrollInfo(area, SB_HORZ, &across);
    EXPECT_EQ(across.nPos, window.viewport().maxScrollX());
    EXPECT_GT(across.nPos, 0);

    // Wheel messages carry screen coordinates, unlike those of the mouse buttons.
    POINT middle{300, 100};
    ClientToScreen(area, &middle);
    const double before = window.viewport().zoom();
    // The low word holds the keys and the high word the turn. One notch forward with Ctrl zooms in
    // by one step.
    SendMessageW(area, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA),
                 MAKELPARAM(middle.x, middle.y));
    EXPECT_DOUBLE_EQ(window.viewport().zoom(), before * DiagramViewport::kZoomStep);
    // The same wheel turned back without Ctrl scrolls down: one notch is three lines, counted from
    // the top.
    SendMessageW(area, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(middle.x, middle.y));
    SCROLLINFO down{};
    down.cbSize = sizeof down;
    down.fMask = SIF_POS;
    GetScrollInfo(area, SB_VERT, &down);
    EXPECT_EQ(down.nPos, 3 * DiagramViewport::kLineDown);
    SendMessageW(GetDlgItem(window.handle(), ChronogrammeWindow::kFitId), BM_CLICK, 0, 0);
    EXPECT_TRUE(window.viewport().fitted());
}

// Scrolled to the end at a high zoom, the names are still in their column.
TEST_F(ChronogrammeWindowTest, TheLabelColumnStaysInPlaceWhenScrolled)
{
    window.showConversion(knownConversion(), &findings);
    HWND area = window.diagramArea();
    // Enough zoom for the scroll range to pass the 1000 asserted below; without that distance the
    // test would prove little.
    for (int i = 0; i < 20; ++i)
        SendMessageW(area, WM_CHAR, L'+', 0);
    SendMessageW(area, WM_KEYDOWN, VK_END, 0);
    ASSERT_GT(window.viewport().scrollX(), 1000);
    int text = 0;
    int traces = 0;
    paintAndLook([&](HDC dc, const RECT& client) {
        // Looks below the ruler only, and leaves out the last pixel column of the labels.
        for (int y = DiagramViewport::kRulerHeight; y < client.bottom; ++y)
            for (int x = 0; x < DiagramViewport::kLabelColumn - 1; ++x) {
                const COLORREF pixel = GetPixel(dc, x, y);
                // Dark in all three channels counts as text. The trace colour does not: its blue,
                // 0x9c, is above 0x90, so no pixel is counted both as text and as trace.
                text += GetRValue(pixel) < 0x90 && GetGValue(pixel) < 0x90 &&
                        GetBValue(pixel) < 0x90;
                traces += pixel == kSignal;
            }
    });
    EXPECT_GT(text, 200) << "the names are in their column";
    EXPECT_EQ(traces, 0) << "no trace shows through it";
}

TEST_F(ChronogrammeWindowTest, KeepsItsSizeWhateverFindingItShowsAndCanBeMadeSmall)
{
    SheetFindings longOnes;
    // One finding on each page, at steps 0, 15, 30 up to 225, with a message of over 2000
    // characters that no window could show on one line.
    for (int i = 0; i < 16; ++i)
        longOnes.listed.push_back(
            findingAt(i + 2, i, i * 15, (std::string("Valeur hors limites ") + std::string(2000, 'x')).c_str()));
    longOnes.total = longOnes.listed.size();
    window.showConversion(knownConversion(), &longOnes);
    RECT before{};
    GetWindowRect(window.handle(), &before);
    for (int i = 0; i < 16; ++i) {
        window.chooseFinding(i);
        RECT now{};
        GetWindowRect(window.handle(), &now);
        // Compares sizes and not positions.
        EXPECT_EQ(now.right - now.left, before.right - before.left) << i;
        EXPECT_EQ(now.bottom - now.top, before.bottom - before.top) << i;
    }
    // Made as small as it goes: every tool whole, the diagram still a page high.
    SetWindowPos(window.handle(), nullptr, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    // Asks for 200 by 150 and reads back what the window allowed, since it may refuse to go below
    // its own minimum. The bounds only say that this minimum is still small.
    RECT small{};
    GetWindowRect(window.handle(), &small);
    EXPECT_LT(small.right - small.left, 600);
    EXPECT_LT(small.bottom - small.top, 420);
    RECT client{};
    GetClientRect(window.handle(), &client);
    RECT save{};
    GetWindowRect(GetDlgItem(window.handle(), ChronogrammeWindow::kSaveId), &save);
    // Takes the rectangle as two points and turns both from screen into client coordinates, to
    // compare with the client area.
    MapWindowPoints(nullptr, window.handle(), reinterpret_cast<POINT*>(&save), 2);
    EXPECT_LE(save.right, client.right) << "Enregistrer le chronogramme… is cut";
    RECT area{};
    GetClientRect(window.diagramArea(), &area);
    EXPECT_GE(area.bottom, 100) << "the diagram is not shown";
}

TEST_F(ChronogrammeWindowTest, CursorsAndSavingWhatIsShown)
{
    const ConversionOutcome outcome = knownConversion();
    window.showConversion(outcome, &findings);
    HWND area = window.diagramArea();
    const DiagramViewport& view = window.viewport();
    // One pixel past the left edge, so that rounding down cannot land in the step before.
    const auto xOf = [&](int step) { return static_cast<int>(view.stepViewX(step) + 1); };
    SendMessageW(area, WM_LBUTTONDOWN, 0, MAKELPARAM(xOf(8), 60));
    // A plain click places cursor A and a click with Shift places B. From 8 to 20 is 12 steps,
    // which at 1 µs a step is 12 µs.
    SendMessageW(area, WM_LBUTTONDOWN, MK_SHIFT, MAKELPARAM(xOf(20), 60));
    EXPECT_EQ(controlText(window.handle(), ChronogrammeWindow::kCursorsId),
              L"A : pas 8, B : pas 20, écart 12 pas = 12 µs");

    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // GetTempPathW ends its answer with a backslash, so the name follows directly.
    const std::string saved = narrow(folder) + "vellaro-chronogramme-test.svg";
    // Answers in place of the user when the button asks where to save. The lambda refers to the
    // local name, so the click has to come while this test is running.
    window.setSaveAnswer([&] { return std::pair{saved, ChronogrammeFile::Svg}; });
    SendMessageW(GetDlgItem(window.handle(), ChronogrammeWindow::kSaveId), BM_CLICK, 0, 0);
    // OPEN_EXISTING fails when the click wrote no file, and the assertion then ends the test
    // before any read.
    HANDLE file = CreateFileW(widen(saved).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Room for 1 MiB, cut below to the bytes really read. A larger file would be read in part and
    // the comparison would fail.
    std::string bytes(1 << 20, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    DeleteFileW(widen(saved).c_str());
    bytes.resize(read);
    // The file must match, byte for byte, what the rules produce for the view as it stands,
    // cursors included.
    EXPECT_EQ(bytes, window.rules().fileBytes(ChronogrammeFile::Svg));
}

TEST_F(ChronogrammeWindowTest, ItsMenuIsAideWithTheUserGuide)
{
    HMENU bar = GetMenu(window.handle());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    wchar_t text[64] = {};
    // Asked by position, because an entry that opens a submenu is not found by a command number.
    // The & marks the access key and is part of the text.
    GetMenuStringW(bar, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&Aide");
    HMENU help = GetSubMenu(bar, 0);
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(GetMenuItemCount(help), 1);
    EXPECT_EQ(GetMenuItemID(help, 0), static_cast<UINT>(ChronogrammeWindow::kUserGuideId));
    GetMenuStringW(help, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&Guide de l'utilisateur");
}

TEST_F(ChronogrammeWindowTest, ClosingHidesItForTheNextOpening)
{
    window.open();
    EXPECT_TRUE(IsWindowVisible(window.handle()));
    // By default WM_CLOSE destroys a window. Here the handle must stay valid and only the
    // visibility change, so that open can show the same window again.
    SendMessageW(window.handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window.handle()));
    EXPECT_FALSE(IsWindowVisible(window.handle()));
    window.open();
    EXPECT_TRUE(IsWindowVisible(window.handle()));
}

} // namespace
} // namespace vellaro::win32

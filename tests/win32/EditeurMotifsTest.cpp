// SPDX-License-Identifier: MIT
// The pattern editor on Windows (run in a Wine desktop with a display): the
// keys of its diagram and grid reach the rules, its menu keys are shortcuts,
// a value typed into the grid is one undo step, and the paint frames the cursor.

#include "EditeurMotifs.h"

#include "KeyboardShortcuts.h"
#include "Palette.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <tuple>
#include <vector>

namespace vellaro::win32 {
namespace {

// Drives a real editor window with the messages a user's keys and mouse would cause, then reads
// the result from its rules, its controls or its painted pixels. The host given to the editor is
// always ready to convert, reports no conversion under way and notes the sheets it is asked for.
// Each test gets an editor of its own, but the page choice, the splitter and the step time outlive
// an editor within the run, so a test that changes them has to put them back.
class IdleHost final : public PatternEditorHost {
public:
    bool canConvert() const override { return true; }
    void convertSheet(const std::string& sheetPath) override { converted.push_back(sheetPath); }
    std::optional<std::string> sheetBeingConverted() const override { return std::nullopt; }
    std::vector<std::string> converted;
};

HFONT formFont()
{
    // Made at the first call and shared by every editor of the run, including two open at once.
    static HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    return font;
}

/// Holds the control key down for this thread while it lives, as GetKeyState sees it.
class ControlHeld {
public:
    // The high bit of a key's state means that it is down.
    ControlHeld() { setControl(0x80); }
    ~ControlHeld() { setControl(0); }

private:
    static void setControl(BYTE state)
    {
        BYTE keys[256] = {};
        // Reads the whole table first, so that writing it back changes the control keys alone.
        GetKeyboardState(keys);
        keys[VK_CONTROL] = state;
        keys[VK_LCONTROL] = state;
        // Sets the table of the calling thread only, so it works for code that runs on the test's
        // own thread.
        SetKeyboardState(keys);
    }
};

void pump()
{
    MSG message;
    // Empties the queue without waiting, and returns as soon as nothing is left.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Shortcuts come first. A message taken as one must not be dispatched as well, or the
        // control with the focus would act on the same key.
        if (translateShortcuts(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

class EditeurMotifsTest : public ::testing::Test {
protected:
    EditeurMotifsTest() : editor(GetModuleHandleW(nullptr), nullptr, formFont(), host)
    {
        // With no sheet given the editor starts on an empty, untitled pattern.
        editor.start(std::nullopt);
        editor.open();
        pump();
    }

    void type(HWND control, UINT message, WPARAM key)
    {
        // Goes straight to the control, past the queue and the shortcuts. No WM_CHAR follows from
        // a WM_KEYDOWN sent this way, so a test must send the very message the control acts on.
        SendMessageW(control, message, key, 0);
    }

    std::wstring caption() const
    {
        wchar_t text[256] = {};
        GetWindowTextW(editor.handle(), text, 256);
        return text;
    }

    // Declared before the editor that is given it, so it is built first and destroyed last.
    IdleHost host;
    TEditeurMotifs editor;
};

TEST_F(EditeurMotifsTest, KeysOfTheDiagramAndOfTheGridEditThroughTheRules)
{
    EXPECT_EQ(caption(), L"\u00C9diteur de motifs - Sans titre");
    HWND area = editor.diagramArea();
    type(area, WM_CHAR, L'1');
    type(area, WM_KEYDOWN, VK_RIGHT);
    type(area, WM_KEYDOWN, VK_DOWN);
    type(area, WM_CHAR, L' ');
    EXPECT_EQ(editor.rules().pattern().cell(0, 0), 1);
    EXPECT_EQ(editor.rules().pattern().cell(0, 1), 2);
    // The grid answers the same keys, not its own.
    HWND grid = editor.grid();
    type(grid, WM_KEYDOWN, VK_END);
    type(grid, WM_CHAR, L'*');
    EXPECT_TRUE(editor.rules().pattern().held(0, 255));
    EXPECT_EQ(editor.rules().cursor(), (PatternCursor{0, 1, 255}));
    // The star at the end of the caption tells of changes not saved.
    EXPECT_EQ(caption(), L"\u00C9diteur de motifs - Sans titre *");
}

TEST_F(EditeurMotifsTest, MenuKeysAreShortcutsWhereverTheKeyboardIs)
{
    type(editor.diagramArea(), WM_CHAR, L'1');
    ASSERT_EQ(editor.rules().pattern().cell(0, 0), 1);
    for (HWND target : {editor.diagramArea(), editor.grid()}) {
        // Lives for one pass only, so Ctrl is up again for the plain key after the loop.
        ControlHeld control;
        // Undo and then redo bring the cell back to 1, which is what the next pass starts from.
        MSG undo{target, WM_KEYDOWN, 'Z', 0, 0, {}};
        EXPECT_TRUE(translateShortcuts(undo));
        pump();
        EXPECT_EQ(editor.rules().pattern().cell(0, 0), 0);
        MSG redo{target, WM_KEYDOWN, 'Y', 0, 0, {}};
        EXPECT_TRUE(translateShortcuts(redo));
        pump();
        EXPECT_EQ(editor.rules().pattern().cell(0, 0), 1);
    }
    // A plain key is no shortcut.
    MSG plain{editor.diagramArea(), WM_KEYDOWN, 'Z', 0, 0, {}};
    EXPECT_FALSE(translateShortcuts(plain));
}

TEST_F(EditeurMotifsTest, TheMouseDrawsAlongALineInOneUndoStepAndTheStatusLineTellsTheCell)
{
    const DiagramViewport& view = editor.viewport();
    // Gives the client point of a step and lane, slightly inside both, packed as the mouse
    // messages expect it.
    const auto over = [&](int step, int lane) {
        const double y = Diagram::laneTop(*view.diagram().pageTop(0), lane) + 2;
        return MAKELPARAM(static_cast<int>(view.stepViewX(step) + 1),
                          static_cast<int>(view.toViewY(y)));
    };
    HWND area = editor.diagramArea();
    // No button is down, so this move may only change the status line.
    SendMessageW(area, WM_MOUSEMOVE, 0, over(20, 1));
    wchar_t pointer[256] = {};
    SendMessageW(GetDlgItem(editor.handle(), TEditeurMotifs::kStatusId), SB_GETTEXTW, 0,
                 reinterpret_cast<LPARAM>(pointer));
    EXPECT_NE(std::wstring(pointer).find(L"page 0, pas 20"), std::wstring::npos) << pointer;

    SendMessageW(area, WM_LBUTTONDOWN, MK_LBUTTON, over(10, 1));
    // A single move jumps from step 10 to 30. The steps between get no message of their own, and
    // the editor has to fill them in.
    SendMessageW(area, WM_MOUSEMOVE, MK_LBUTTON, over(30, 1));
    SendMessageW(area, WM_LBUTTONUP, 0, over(30, 1));
    // Looks two steps past either end as well. Lane 1 is bit 1, so a cell drawn high is 2.
    for (int step = 8; step <= 32; ++step)
        EXPECT_EQ(editor.rules().pattern().cell(0, step), step >= 10 && step <= 30 ? 2 : 0)
            << "step " << step << ": d1 drawn high from 10 to 30";
    // One undo must clear all 21 steps.
    editor.rules().run(PatternCommand::Undo);
    for (int step = 10; step <= 30; ++step)
        EXPECT_EQ(editor.rules().pattern().cell(0, step), 0) << "one undo step for the drag";
}

TEST_F(EditeurMotifsTest, TheGridSelectsByDragAndByItsHeadersAndSpaceEditsWhatIsHighlighted)
{
    HWND grid = editor.grid();
    const auto cellPoint = [&](int page, int step) {
        RECT box{};
        // The message reads its input from the rectangle it fills: top is the column and left the
        // part wanted. Column 0 holds the step numbers, so page p is column p + 1; the rows are
        // the steps.
        box.top = page + 1;
        box.left = LVIR_BOUNDS;
        SendMessageW(grid, LVM_GETSUBITEMRECT, static_cast<WPARAM>(step),
                     reinterpret_cast<LPARAM>(&box));
        return MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    };
    SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, cellPoint(1, 2));
    SendMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, cellPoint(3, 5));
    SendMessageW(grid, WM_LBUTTONUP, 0, cellPoint(3, 5));
    ASSERT_TRUE(editor.rules().selection());
    const CellRange dragged = *editor.rules().selection();
    // Pages 1 to 3 by steps 2 to 5, both ends included.
    EXPECT_EQ(std::make_tuple(dragged.firstPage, dragged.lastPage, dragged.firstStep, dragged.lastStep),
              std::make_tuple(1, 3, 2, 5));
    // What is highlighted is what Space edits: every line of the cells.
    type(grid, WM_CHAR, L' ');
    // Space raises all seven lines, bits 0 to 6, which make 127. The hold marker, 0x80, stays
    // clear, and page 0 is outside the selection.
    EXPECT_EQ(editor.rules().pattern().cell(2, 3), 127);
    EXPECT_EQ(editor.rules().pattern().cell(0, 3), 0);

    // A page's header takes the whole page, a step's number the step on every page.
    NMLISTVIEW header{};
    // Sends the editor the notification a list view gives its parent when a column header is
    // clicked, so no header has to be hit with the mouse.
    header.hdr = {grid, static_cast<UINT_PTR>(TEditeurMotifs::kGridId), LVN_COLUMNCLICK};
    header.iSubItem = 5; // "Page 4"
    SendMessageW(editor.handle(), WM_NOTIFY, TEditeurMotifs::kGridId, reinterpret_cast<LPARAM>(&header));
    ASSERT_TRUE(editor.rules().selection());
    EXPECT_EQ(std::make_tuple(editor.rules().selection()->firstPage, editor.rules().selection()->lastPage,
                              editor.rules().selection()->firstStep, editor.rules().selection()->lastStep),
              std::make_tuple(4, 4, 0, kSteps - 1));
    RECT number{};
    number.top = 0;
    number.left = LVIR_BOUNDS;
    // For column 0 the bounds cover the whole row, so only the top and bottom are used. The click
    // at x = 5 falls on the step's number.
    SendMessageW(grid, LVM_GETSUBITEMRECT, 7, reinterpret_cast<LPARAM>(&number));
    SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, (number.top + number.bottom) / 2));
    SendMessageW(grid, WM_LBUTTONUP, 0, MAKELPARAM(5, (number.top + number.bottom) / 2));
    ASSERT_TRUE(editor.rules().selection());
    // Step 7 on every page, from the first to the last.
    EXPECT_EQ(std::make_tuple(editor.rules().selection()->firstPage, editor.rules().selection()->lastPage,
                              editor.rules().selection()->firstStep, editor.rules().selection()->lastStep),
              std::make_tuple(0, kPages - 1, 7, 7));
}

TEST_F(EditeurMotifsTest, OnePageOrAllAndTheSplitterAreKeptForTheNextOpening)
{
    const auto choose = [](TEditeurMotifs& window, int index) {
        HWND choice = GetDlgItem(window.handle(), TEditeurMotifs::kPageChoiceId);
        // Selecting by message sends no CBN_SELCHANGE, so the next call tells the editor of the
        // choice itself.
        SendMessageW(choice, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(window.handle(), WM_COMMAND,
                     MAKEWPARAM(TEditeurMotifs::kPageChoiceId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(choice));
    };
    const auto gridWidth = [](const TEditeurMotifs& window) {
        RECT box{};
        GetWindowRect(window.grid(), &box);
        return box.right - box.left;
    };
    choose(editor, 3); // "Page 2"
    EXPECT_EQ(editor.viewport().diagram().pages.size(), 1u);
    // The gap between the diagram and the grid moves the grid's edge.
    RECT grid{};
    GetWindowRect(editor.grid(), &grid);
    // Four pixels left of the grid lies in the gap. The point is turned into client coordinates,
    // which the button messages carry.
    POINT gap{grid.left - 4, grid.top + 50};
    ScreenToClient(editor.handle(), &gap);
    const long before = gridWidth(editor);
    SendMessageW(editor.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(gap.x, gap.y));
    SendMessageW(editor.handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(gap.x + 60, gap.y));
    SendMessageW(editor.handle(), WM_LBUTTONUP, 0, MAKELPARAM(gap.x + 60, gap.y));
    // The grid is to the right of the gap, so moving the gap 60 to the right takes 60 from its
    // width.
    EXPECT_EQ(gridWidth(editor), before - 60);
    {
        // Opened while the first editor still exists, so the choices must be kept when they are
        // made, not when a window closes.
        TEditeurMotifs next(GetModuleHandleW(nullptr), nullptr, formFont(), host);
        next.start(std::nullopt);
        EXPECT_EQ(next.viewport().diagram().pages.size(), 1u) << "one page, as chosen last";
        EXPECT_EQ(gridWidth(next), before - 60) << "the grid as wide as the splitter left it";
        choose(next, 0); // all pages again, for the tests after this one
    }
    choose(editor, 0);
    EXPECT_EQ(editor.viewport().diagram().pages.size(), static_cast<std::size_t>(kPages));
}

// The editor's own step time times the cell under the pointer, shows red while
// it is not a duration, and is kept for the next opening in the run.
TEST_F(EditeurMotifsTest, TheStepTimeFieldTimesThePointerAndIsKept)
{
    const auto field = [](const TEditeurMotifs& window) {
        return GetDlgItem(window.handle(), TEditeurMotifs::kStepTimeId);
    };
    const auto pointer = [this] {
        wchar_t text[512] = {};
        SendMessageW(GetDlgItem(editor.handle(), TEditeurMotifs::kStatusId), SB_GETTEXTW, 0,
                     reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    const auto textColour = [&](HWND control) {
        HDC dc = CreateCompatibleDC(nullptr);
        // Starts from a known colour: black read back means that the editor left it black or set
        // it so.
        SetTextColor(dc, RGB(0, 0, 0));
        // An edit control asks its parent for its colours with this message. Sending it by hand
        // gives the colour without painting anything.
        SendMessageW(editor.handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(control));
        const COLORREF colour = GetTextColor(dc);
        DeleteDC(dc);
        return colour;
    };
    wchar_t shown[32] = {};
    GetWindowTextW(field(editor), shown, 32);
    EXPECT_EQ(std::wstring(shown), L"1 \u00B5s");
    // Step 4 at 1 µs a step begins at 4 µs.
    editor.rules().pointerOver(PatternCursor{0, 0, 4});
    EXPECT_NE(pointer().find(L", t = 4 \u00B5s \u00E0 1 \u00B5s le pas ;"), std::wstring::npos)
        << pointer();
    SetWindowTextW(field(editor), L"250 ns");
    // The pointer has not moved: the new step time alone must rewrite the line. Four steps of 250
    // ns make 1 µs.
    EXPECT_NE(pointer().find(L", t = 1 \u00B5s \u00E0 250 ns le pas ;"), std::wstring::npos)
        << pointer();
    EXPECT_EQ(textColour(field(editor)), RGB(0, 0, 0));
    SetWindowTextW(field(editor), L"250 nx");
    EXPECT_EQ(textColour(field(editor)), RGB(0xb3, 0x26, 0x1e));
    // While the field holds no duration, the line gives no time rather than the last good one.
    EXPECT_EQ(pointer().find(L"t = "), std::wstring::npos) << pointer();
    SetWindowTextW(field(editor), L"250 ns");
    EXPECT_EQ(textColour(field(editor)), RGB(0, 0, 0));
    {
        TEditeurMotifs next(GetModuleHandleW(nullptr), nullptr, formFont(), host);
        next.start(std::nullopt);
        GetWindowTextW(field(next), shown, 32);
        EXPECT_EQ(std::wstring(shown), L"250 ns") << "the step time, as typed last";
        // 250 ns is 250,000,000 femtoseconds.
        EXPECT_EQ(next.rules().stepTime()->femtoseconds, 250'000'000u);
        SetWindowTextW(field(next), L"1 \u00B5s"); // for the tests after this one
    }
}

TEST_F(EditeurMotifsTest, ValueTypedIntoTheGridIsOneUndoStep)
{
    HWND grid = editor.grid();
    // In the grid the arrows move by cell, as in a spreadsheet: Right the next
    // page, Down the next step.
    type(grid, WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(editor.rules().cursor().page, 1);
    type(grid, WM_KEYDOWN, VK_LEFT);
    type(grid, WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(editor.rules().cursor().step, 1);
    type(grid, WM_KEYDOWN, VK_F2);
    HWND edit = GetDlgItem(editor.handle(), TEditeurMotifs::kCellEditId);
    ASSERT_NE(edit, nullptr) << "F2 opens the cell for typing";
    SetWindowTextW(edit, L"300");
    type(edit, WM_KEYDOWN, VK_RETURN);
    // Enter removes the edit control and does not merely hide it.
    EXPECT_EQ(GetDlgItem(editor.handle(), TEditeurMotifs::kCellEditId), nullptr);
    // 300 wraps round at 256, which leaves 44.
    EXPECT_EQ(editor.rules().pattern().cell(0, 1), 44); // read as a sheet's field is
    EXPECT_EQ(editor.rules().cursor().step, 2) << "Enter goes on down, as in a spreadsheet";
    // Tab keeps what was typed and goes on to the next page.
    type(grid, WM_KEYDOWN, VK_F2);
    SetWindowTextW(GetDlgItem(editor.handle(), TEditeurMotifs::kCellEditId), L"5");
    type(GetDlgItem(editor.handle(), TEditeurMotifs::kCellEditId), WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(editor.rules().pattern().cell(0, 2), 5);
    EXPECT_EQ(editor.rules().cursor().page, 1);
    // Tab left the cursor at page 1, step 2. Left and Up lead back to page 0, step 1, the cell
    // that holds 44.
    type(grid, WM_KEYDOWN, VK_LEFT);
    type(grid, WM_KEYDOWN, VK_UP);
    // Escape gives the typing up.
    type(grid, WM_KEYDOWN, VK_F2);
    edit = GetDlgItem(editor.handle(), TEditeurMotifs::kCellEditId);
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"7");
    type(edit, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(editor.rules().pattern().cell(0, 1), 44);
    // Takes back the 5, the last value kept. The 7 given up with Escape left no step behind, or
    // this undo would not reach the 5.
    editor.rules().run(PatternCommand::Undo);
    EXPECT_EQ(editor.rules().pattern().cell(0, 2), 0);
    EXPECT_EQ(editor.rules().pattern().cell(0, 1), 44) << "one undo step a value typed";
    editor.rules().run(PatternCommand::Undo);
    EXPECT_EQ(editor.rules().pattern().cell(0, 1), 0);
}

TEST_F(EditeurMotifsTest, PaintFramesTheCursorsCell)
{
    RECT client{};
    GetClientRect(editor.diagramArea(), &client);
    // A diagram area with hardly any width would leave nothing to count.
    ASSERT_GT(client.right, 100);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made to match the screen and not the new memory context, which starts with a monochrome
    // bitmap and would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // Paints, then counts the pixels that have exactly the frame's colour. Only their presence is
    // checked, not their place.
    const auto framed = [&] {
        editor.paintDiagram(dc);
        const COLORREF frame = RGB(palette::kMarkedFrame.red, palette::kMarkedFrame.green,
                                   palette::kMarkedFrame.blue);
        int count = 0;
        for (int y = 0; y < client.bottom; y += 1)
            for (int x = 0; x < client.right; x += 1)
                count += GetPixel(dc, x, y) == frame;
        return count;
    };
    EXPECT_GT(framed(), 0) << "the cursor's cell is framed";
    // The bitmap has to be out of the context before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

} // namespace
} // namespace vellaro::win32

// SPDX-License-Identifier: MIT
#include "PatternGrid.h"

#include "ChildControl.h"
#include "ChronogrammeTexts.h"
#include "Palette.h"
#include "PatternGridLook.h"
#include "PlanPainter.h"
#include "WideText.h"
#include "WindowProcedure.h"
#include "Words.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

namespace vellaro::win32 {
namespace {

// Shows a pattern as a list with a row per step and a column per page, and reports what the user
// does to the handlers instead of changing the pattern itself. The list holds no texts: it asks
// for them, and for its colours, through notifications answered from the pattern last given to
// show(). Keys and mouse messages are caught by a subclass before the list sees them. Typing
// happens in a temporary edit field laid over the cursor's cell, whose text goes to a handler when
// it closes. The pattern is kept by pointer, so it must outlive its display.
constexpr char kCannotCreate[] = "Impossible de créer la grille de l'éditeur de motifs";

} // namespace

// Creates the list, its columns and its row count, then hooks its messages. A list that fails to
// take a column or the subclass throws, so no half-working grid is left in use.
PatternGrid::PatternGrid(HWND parent, int id, int fieldId, HFONT font, Handlers handlers)
    : m_parent(parent), m_fieldId(fieldId), m_font(font), m_handlers(std::move(handlers))
{
    m_grid = createChild(parent, WC_LISTVIEWW, L"",
                         LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                             WS_BORDER | WS_TABSTOP,
                         0, 0, 10, 10, id, font, kCannotCreate);
    ::SendMessageW(m_grid, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER,
                   LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    // Column 0 holds the step numbers, so page p sits in column p + 1 and there are kPages + 1
    // columns. The other methods convert with the same offset.
    for (int column = 0; column <= kPages; ++column) {
        const std::wstring title =
            column == 0 ? widen(words::kStepHeading) : widen(pageChoiceText(column - 1));
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_FMT;
        header.fmt = LVCFMT_RIGHT;
        // The structure wants a writable pointer, but inserting a column only reads the title.
        header.pszText = const_cast<wchar_t*>(title.c_str());
        header.cx = column == 0 ? kStepColumnWidth : kPageColumnWidth;
        header.iSubItem = column;
        if (::SendMessageW(m_grid, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&header)) <
            0)
            throw std::runtime_error(kCannotCreate);
    }
    ::SendMessageW(m_grid, LVM_SETITEMCOUNT, kSteps, 0);
    // The subclass keeps this object's address, so the object must not move while the list can
    // still receive messages.
    if (!::SetWindowSubclass(m_grid, gridKeys, 1, reinterpret_cast<DWORD_PTR>(this)))
        throw std::runtime_error(kCannotCreate);
}

// Compares the new state with the one last shown, stores it, then redraws a single span of rows.
// The span covers everything between its ends: a cursor going from step 3 to step 10 redraws 3 to
// 10.
void PatternGrid::show(const Pattern& pattern, const PatternCursor& cursor,
                       const std::optional<CellRange>& selection)
{
    // Only the rows whose look may have changed are drawn again: those whose
    // cells changed, and those the cursor or the selection left or reached.
    int first = kSteps;
    // With first above last the span starts out empty, and the first include() sets both ends.
    int last = -1;
    const auto include = [&](int from, int to) {
        first = std::min(first, from);
        last = std::max(last, to);
    };
    // On the first call there is nothing to compare with, so all rows are drawn.
    if (!m_shownCells) {
        include(0, kSteps - 1);
    } else {
        for (int step = 0; step < kSteps; ++step)
            for (int page = 0; page < kPages; ++page)
                if ((*m_shownCells)[page][step] != pattern.cells()[page][step]) {
                    include(step, step);
                    break;
                }
    }
    include(m_cursor.step, m_cursor.step);
    include(cursor.step, cursor.step);
    for (const std::optional<CellRange>& range : {m_selection, selection})
        if (range)
            include(range->firstStep, range->lastStep);
    // Stored before the list is scrolled, since painting reads these members. The cells are copied
    // as well, because the caller may edit the same pattern in place and the pointer alone would
    // show no difference next time.
    m_pattern = &pattern;
    m_shownCells = pattern.cells();
    m_cursor = cursor;
    m_selection = selection;
    ::SendMessageW(m_grid, LVM_ENSUREVISIBLE, static_cast<WPARAM>(cursor.step), FALSE);
    // Comes after the scrolling, because the rows in sight are worked out from the list's current
    // top row.
    redrawRows(first, last);
}

void PatternGrid::redrawRows(int first, int last) const
{
    // The rows in sight among them, as one area: the list's own redraw of a
    // range invalidates its rows one at a time, each a round trip of its own.
    const int top = static_cast<int>(::SendMessageW(m_grid, LVM_GETTOPINDEX, 0, 0));
    const int inSight = static_cast<int>(::SendMessageW(m_grid, LVM_GETCOUNTPERPAGE, 0, 0));
    first = std::max(first, top);
    // The count per page covers only rows that fit entirely. With top 10 and 20 such rows, 10 to
    // 29 are whole and row 30 may show in part, hence top + inSight without subtracting one.
    last = std::min({last, top + inSight, kSteps - 1});
    if (first > last)
        return;
    RECT from{};
    RECT to{};
    // The message reads the kind of rectangle wanted from left before it overwrites the structure.
    from.left = to.left = LVIR_BOUNDS;
    if (!::SendMessageW(m_grid, LVM_GETITEMRECT, static_cast<WPARAM>(first),
                        reinterpret_cast<LPARAM>(&from)) ||
        !::SendMessageW(m_grid, LVM_GETITEMRECT, static_cast<WPARAM>(last),
                        reinterpret_cast<LPARAM>(&to)))
        return;
    RECT rows{};
    ::UnionRect(&rows, &from, &to);
    ::InvalidateRect(m_grid, &rows, TRUE);
}

LRESULT CALLBACK PatternGrid::gridKeys(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self)
{
    return guardedMessage(control, message, [&]() -> LRESULT {
        auto& grid = *reinterpret_cast<PatternGrid*>(self);
        // Inside a dialog-style message loop the arrows would otherwise move the focus between
        // controls instead of reaching the grid.
        if (message == WM_GETDLGCODE)
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (message == WM_KEYDOWN && (wParam == VK_F2 || wParam == VK_RETURN)) {
            grid.beginTyping();
            return 0;
        }
        // A key the handler declines goes on to the list's own handling.
        if ((message == WM_KEYDOWN || message == WM_CHAR) && grid.m_handlers.key(message, wParam))
            return 0;
        if (grid.mouseMessage(message, wParam, lParam))
            return 0;
        return ::DefSubclassProc(control, message, wParam, lParam);
    });
}

// Returns true when the message is dealt with and must be kept from the list.
bool PatternGrid::mouseMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The grid's own selection is the editor's: a click moves the cursor there.
        const bool shift = (wParam & MK_SHIFT) != 0;
        LVHITTESTINFO hit{};
        hit.pt = point;
        ::SendMessageW(m_grid, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.iItem >= 0 && hit.iSubItem == 0) {
            m_handlers.stepHeader(hit.iItem, shift);
            return true;
        }
        const std::optional<PatternCursor> cell = cellAt(point);
        if (!cell)
            return false;
        ::SetFocus(m_grid);
        // Text still being typed is delivered for its own cell before the press can move the
        // cursor.
        endTyping(true);
        m_handlers.pressed(*cell, shift);
        if (message == WM_LBUTTONDBLCLK) {
            // The field opens at m_cursor, not at the clicked cell, so the pressed handler must
            // already have brought the new cursor in through show().
            beginTyping();
        } else {
            // Capturing the mouse keeps the moves and the release coming here even when the drag
            // leaves the list.
            m_pressed = true;
            ::SetCapture(m_grid);
        }
        return true;
    }
    case WM_MOUSEMOVE: {
        // A leave request is good for one notice only, so it is made again on the first move after
        // each leave.
        if (!m_trackingLeave) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_grid, 0};
            m_trackingLeave = ::TrackMouseEvent(&track) != FALSE;
        }
        const std::optional<PatternCursor> cell = cellAt(point);
        m_handlers.hovered(cell);
        if (m_pressed && (wParam & MK_LBUTTON) && cell)
            m_handlers.dragged(*cell);
        return m_pressed;
    }
    case WM_MOUSELEAVE:
        m_trackingLeave = false;
        m_handlers.hovered(std::nullopt);
        return false;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (!m_pressed)
            return false;
        // Cleared before the capture is released: ReleaseCapture() sends WM_CAPTURECHANGED at
        // once, which would otherwise report the release a second time.
        m_pressed = false;
        if (message == WM_LBUTTONUP)
            ::ReleaseCapture();
        m_handlers.released();
        return true;
    case WM_CONTEXTMENU: {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        POINT at = screen;
        ::ScreenToClient(m_grid, &at);
        std::optional<PatternCursor> cell;
        if (screen.x == -1 && screen.y == -1) { // from the keyboard: at the cursor's cell
            cell = m_cursor;
            RECT box{};
            // The message takes the column in top and the kind of rectangle in left. Page 2 is
            // asked for as column 3.
            box.top = m_cursor.page + 1;
            box.left = LVIR_BOUNDS;
            ::SendMessageW(m_grid, LVM_GETSUBITEMRECT, static_cast<WPARAM>(m_cursor.step),
                           reinterpret_cast<LPARAM>(&box));
            screen = {box.left, box.bottom};
            ::ClientToScreen(m_grid, &screen);
        } else {
            cell = cellAt(at);
        }
        m_handlers.contextMenu(cell, screen);
        return true;
    }
    default:
        return false;
    }
}

std::optional<PatternCursor> PatternGrid::cellAt(POINT point) const
{
    LVHITTESTINFO hit{};
    hit.pt = point;
    if (::SendMessageW(m_grid, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0 ||
        hit.iItem < 0 || hit.iSubItem < 1)
        return std::nullopt;
    // A point gives no line, so the cursor's present one is kept. Column 3 gives page 2.
    return PatternCursor{hit.iSubItem - 1, m_cursor.line, hit.iItem};
}

LRESULT PatternGrid::notification(NMHDR& header)
{
    if (header.code == LVN_GETDISPINFOW) {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(header).item;
        if ((item.mask & LVIF_TEXT) == 0 || m_pattern == nullptr)
            return 0;
        std::wstring text;
        if (item.iSubItem == 0) {
            text = std::to_wstring(item.iItem);
        } else {
            const std::uint8_t cell = m_pattern->cell(item.iSubItem - 1, item.iItem);
            text = cell == kHoldMarker ? L"*" : std::to_wstring(cell);
        }
        // Cuts the text to the list's buffer, terminator included.
        lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
        return 0;
    }
    if (header.code == LVN_COLUMNCLICK) {
        const int column = reinterpret_cast<NMLISTVIEW&>(header).iSubItem;
        if (column >= 1)
            m_handlers.pageHeader(column - 1, (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return 0;
    }
    if (header.code == NM_CUSTOMDRAW) {
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(header);
        switch (draw.nmcd.dwDrawStage) {
        // Colours are per cell, so each stage must ask for the next: the whole list, then each
        // row, then each cell.
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            // The list's own highlight is not drawn: the rules' selection is.
            draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
            return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const int step = static_cast<int>(draw.nmcd.dwItemSpec);
            const int page = draw.iSubItem - 1;
            // The step column keeps these plain colours, as do all cells until a pattern is shown.
            GridCellLook look{palette::kBackground, palette::kText};
            if (page >= 0 && m_pattern != nullptr)
                look = gridCellLook(m_pattern->held(page, step), m_cursor,
                                    m_selection, page, step);
            draw.clrTextBk = toColorRef(look.background);
            draw.clrText = toColorRef(look.text);
            return CDRF_NEWFONT;
        }
        default:
            return CDRF_DODEFAULT;
        }
    }
    return 0;
}

void PatternGrid::beginTyping()
{
    // A field already open is closed first and its text kept, so there is at most one.
    endTyping(true);
    RECT cell{};
    cell.top = m_cursor.page + 1;
    cell.left = LVIR_LABEL;
    if (!::SendMessageW(m_grid, LVM_GETSUBITEMRECT, static_cast<WPARAM>(m_cursor.step),
                        reinterpret_cast<LPARAM>(&cell)))
        return;
    const std::uint8_t value = m_pattern != nullptr ? m_pattern->cell(m_cursor.page, m_cursor.step)
                                                    : 0;
    const std::wstring text = value == kHoldMarker ? L"*" : std::to_wstring(value);
    ::MapWindowPoints(m_grid, m_parent, reinterpret_cast<POINT*>(&cell), 2);
    // Remembered apart from m_cursor, which may move while the field is open.
    m_typedCell = m_cursor;
    // The field is a child of the list's parent, which is why the cell's rectangle was mapped to
    // the parent's coordinates.
    m_field = createChild(m_parent, L"EDIT", text.c_str(), ES_AUTOHSCROLL | ES_RIGHT | WS_BORDER,
                             cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top,
                             m_fieldId, m_font, kCannotCreate);
    ::SetWindowPos(m_field, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowSubclass(m_field, fieldKeys, 1, reinterpret_cast<DWORD_PTR>(this));
    ::SendMessageW(m_field, EM_SETSEL, 0, -1);
    ::SetFocus(m_field);
}

LRESULT CALLBACK PatternGrid::fieldKeys(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR self)
{
    return guardedMessage(control, message, [&]() -> LRESULT {
        auto& grid = *reinterpret_cast<PatternGrid*>(self);
        if (message == WM_GETDLGCODE)
            return DLGC_WANTALLKEYS;
        if (message == WM_KEYDOWN &&
            (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_TAB)) {
            // The text is delivered before the arrow key is passed on. Enter on step 4 hands over
            // step 4's text, then moves down.
            grid.endTyping(wParam != VK_ESCAPE);
            ::SetFocus(grid.m_grid);
            // As in a spreadsheet: Enter goes on down, Tab to the right.
            if (wParam != VK_ESCAPE)
                grid.m_handlers.key(WM_KEYDOWN, wParam == VK_TAB ? VK_RIGHT : VK_DOWN);
            // The field is destroyed by now, so its message must go no further.
            return 0;
        }
        if (message == WM_CHAR && (wParam == L'\r' || wParam == 27 || wParam == L'\t'))
            return 0; // no beep for the keys handled above
        return ::DefSubclassProc(control, message, wParam, lParam);
    });
}

void PatternGrid::endTyping(bool keep)
{
    if (m_field == nullptr)
        return;
    HWND edit = m_field;
    m_field = nullptr; // the focus leaving it as it goes ends nothing twice
    // Taken out and cleared before any handler runs, so a handler that starts typing again finds
    // no leftover state.
    const std::optional<PatternCursor> cell = m_typedCell;
    m_typedCell.reset();
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(edit)) + 1, L'\0');
    ::GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
    // Drops the place made for the terminator: "12" is read into three characters and cut back to
    // two.
    text.resize(text.size() - 1);
    ::DestroyWindow(edit);
    // Called last, once the field is gone. When typing was cancelled the text is dropped.
    if (keep && cell)
        m_handlers.typed(cell->page, cell->step, narrow(text));
}


} // namespace vellaro::win32

// SPDX-License-Identifier: MIT
#pragma once

#include "Pattern.h"
#include "PatternEditorView.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace vellaro::win32 {

/// The pattern editor's grid of numbers: a row per step, a column per page,
/// each cell's value or "*", the held cells, the selection and the cursor's
/// cell shaded. Its keys and clicks are the editor's; F2, Enter or a
/// double-click types a value into the cursor's cell, in a field over it.
class PatternGrid {
public:
    static constexpr int kStepColumnWidth = 44;
    static constexpr int kPageColumnWidth = 46;
    /// Wide enough for every column and a scroll bar.
    static constexpr int kFullWidth = kStepColumnWidth + kPages * kPageColumnWidth + 24;

    struct Handlers {
        /// A key for the editor (WM_KEYDOWN or WM_CHAR); true when taken.
        std::function<bool(UINT message, WPARAM key)> key;
        /// A cell pressed, with Shift or not.
        std::function<void(const PatternCursor& cell, bool shift)> pressed;
        /// What was typed into a cell.
        std::function<void(int page, int step, const std::string& text)> typed;
        /// The pointer dragged over a cell with its button down, then released.
        std::function<void(const PatternCursor& cell)> dragged;
        std::function<void()> released;
        /// The pointer over a cell, or over none.
        std::function<void(const std::optional<PatternCursor>& cell)> hovered;
        /// A page's header (the whole page) or a step's number (the step on
        /// every page) pressed, with Shift or not.
        std::function<void(int page, bool shift)> pageHeader;
        std::function<void(int step, bool shift)> stepHeader;
        /// The context menu asked for over a cell (or none), at @p screen.
        std::function<void(const std::optional<PatternCursor>& cell, POINT screen)> contextMenu;
    };

    /// Made in @p parent, which hands WM_NOTIFY of @p id to notification() and
    /// the EN_KILLFOCUS of @p fieldId to endTyping(true).
    PatternGrid(HWND parent, int id, int fieldId, HFONT font, Handlers handlers);
    PatternGrid(const PatternGrid&) = delete;
    PatternGrid& operator=(const PatternGrid&) = delete;

    HWND handle() const { return m_grid; }
    /// The cells and marks to show; @p pattern outlives the next call.
    void show(const Pattern& pattern, const PatternCursor& cursor,
              const std::optional<CellRange>& selection);
    LRESULT notification(NMHDR& header);

    void beginTyping();
    /// Ends the typing, giving what was typed to the handler when @p keep.
    void endTyping(bool keep);
    /// The field typed into, while there is one.
    HWND typingField() const { return m_field; }

private:
    /// Rows @p first to @p last drawn again at the next paint.
    void redrawRows(int first, int last) const;
    static LRESULT CALLBACK gridKeys(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR self);
    static LRESULT CALLBACK fieldKeys(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR self);
    std::optional<PatternCursor> cellAt(POINT point) const;
    /// A mouse message of the grid's; true when taken.
    bool mouseMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_parent;
    int m_fieldId;
    HFONT m_font;
    Handlers m_handlers;
    HWND m_grid = nullptr;
    HWND m_field = nullptr;
    std::optional<PatternCursor> m_typedCell;
    const Pattern* m_pattern = nullptr;
    std::optional<StepTable> m_shownCells; ///< as last drawn, to draw again only what changed
    PatternCursor m_cursor;
    std::optional<CellRange> m_selection;
    bool m_pressed = false;
    bool m_trackingLeave = false;
};

} // namespace vellaro::win32

// SPDX-License-Identifier: MIT
#pragma once

#include "CellRange.h"
#include "DiagramView.h"
#include "PatternEditorView.h"

#include <functional>
#include <optional>

namespace vellaro {

/// The pattern editor's diagram: the Chronogramme's drawing, with the
/// selection shaded and the cursor's cell framed; the pointer places the
/// cursor, drags a selection and double-clicks a bit.
class PatternDiagramView : public DiagramView {
    Q_OBJECT
public:
    explicit PatternDiagramView(QWidget* parent = nullptr);

    void setMarks(const PatternCursor& cursor, const std::optional<CellRange>& selection);
    /// Scrolls the least that brings the cursor's cell into view.
    void revealCursor();
    /// The cell under a point of the viewport.
    std::optional<PatternCursor> patternCellAt(const QPoint& viewportPoint) const;

signals:
    void cellPressed(vellaro::PatternCursor cell, bool shift);
    void cellDragged(vellaro::PatternCursor cell);
    void cellDoubleClicked(vellaro::PatternCursor cell);
    void cellHovered(vellaro::PatternCursor cell);
    void pointerLeftCells();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    PatternCursor m_cursor;
    std::optional<CellRange> m_selection;
};

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "PatternDiagramView.h"

#include "PatternDiagram.h"
#include "PlanPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace vellaro {

PatternDiagramView::PatternDiagramView(QWidget* parent) : DiagramView(parent) {}

void PatternDiagramView::setMarks(const PatternCursor& cursor,
                                  const std::optional<CellRange>& selection)
{
    m_cursor = cursor;
    m_selection = selection;
    viewport()->update();
}

void PatternDiagramView::revealCursor()
{
    const ScrollOffsets offsets = vellaro::revealCursor(viewportState(), m_cursor);
    horizontalScrollBar()->setValue(offsets.x);
    verticalScrollBar()->setValue(offsets.y);
}

std::optional<PatternCursor> PatternDiagramView::patternCellAt(const QPoint& point) const
{
    return vellaro::patternCellAt(viewportState(), point.x(), point.y());
}

void PatternDiagramView::paintEvent(QPaintEvent* event)
{
    DiagramView::paintEvent(event);
    QPainter painter(viewport());
    paintPlan(painter, patternMarksPlan(viewportState(), m_cursor, m_selection), painter.font());
}

void PatternDiagramView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<PatternCursor> cell = patternCellAt(event->position().toPoint())) {
            setFocus(Qt::MouseFocusReason);
            emit cellPressed(*cell, event->modifiers() & Qt::ShiftModifier);
            event->accept();
            return;
        }
    }
    DiagramView::mousePressEvent(event);
}

void PatternDiagramView::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<PatternCursor> cell = patternCellAt(event->position().toPoint());
    if (event->buttons() & Qt::LeftButton) {
        if (cell)
            emit cellDragged(*cell);
    } else if (cell) {
        emit cellHovered(*cell);
    } else {
        emit pointerLeftCells();
    }
    DiagramView::mouseMoveEvent(event);
}

void PatternDiagramView::leaveEvent(QEvent* event)
{
    emit pointerLeftCells();
    DiagramView::leaveEvent(event);
}

void PatternDiagramView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const std::optional<PatternCursor> cell = patternCellAt(event->position().toPoint())) {
            emit cellDoubleClicked(*cell);
            event->accept();
            return;
        }
    }
    DiagramView::mouseDoubleClickEvent(event);
}

} // namespace vellaro

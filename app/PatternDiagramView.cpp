#include "PatternDiagramView.h"

#include "PatternDiagram.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace vellaro {

PatternDiagramView::PatternDiagramView(QWidget* parent) : DiagramView(parent) {}

void PatternDiagramView::setMarks(const PatternCursor& cursor,
                                  const std::optional<CellRange>& selection)
{
    m_cursor = cursor;
    m_selection = selection;
    viewport()->update();
}

QRectF PatternDiagramView::onView(const DiagramRect& rect) const
{
    const double pageTop = *diagram().pageTop(rect.page);
    const QPointF topLeft = viewportPoint(rect.page, rect.firstStep, rect.y - pageTop);
    return {topLeft, QSizeF(std::max(2.0, rect.width * zoom()), rect.height)};
}

void PatternDiagramView::revealCursor()
{
    const std::optional<DiagramRect> cell = cursorRect(diagram(), m_cursor);
    if (!cell)
        return;
    const QRectF shown = onView(*cell);
    const double left = diagram().tracesLeft;
    const int width = viewport()->width();
    const int height = viewport()->height();
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    if (shown.left() < left)
        across->setValue(across->value() - static_cast<int>(left - shown.left()) - 1);
    else if (shown.right() > width)
        across->setValue(across->value() + static_cast<int>(shown.right() - width) + 1);
    // The whole band of the cursor's page when it fits, else its line.
    const double pageTop = viewportPoint(m_cursor.page, 0, 0).y();
    const double pageBottom = pageTop + diagram::kPageHeight;
    const double top = pageBottom - pageTop <= height ? pageTop : shown.top();
    const double bottom = pageBottom - pageTop <= height ? pageBottom : shown.bottom();
    if (top < 0)
        down->setValue(down->value() + static_cast<int>(top) - 1);
    else if (bottom > height)
        down->setValue(down->value() + static_cast<int>(bottom - height) + 1);
}

std::optional<PatternCursor> PatternDiagramView::patternCellAt(const QPoint& point) const
{
    const std::optional<DiagramCell> cell = cellAt(point);
    if (!cell)
        return std::nullopt;
    const double inPage = point.y() - viewportPoint(cell->page, cell->step, 0).y();
    return vellaro::patternCellAt(diagram(), diagram().stepX(cell->step) + 0.5,
                                  *diagram().pageTop(cell->page) + inPage);
}

void PatternDiagramView::paintEvent(QPaintEvent* event)
{
    DiagramView::paintEvent(event);
    QPainter painter(viewport());
    const double left = diagram().tracesLeft;
    painter.setClipRect(QRectF(left, 0, viewport()->width() - left, viewport()->height()));
    if (m_selection) {
        for (const DiagramRect& rect : selectionRects(diagram(), *m_selection))
            painter.fillRect(onView(rect), QColor(0x33, 0x77, 0xdd, 60));
    }
    if (const std::optional<DiagramRect> cell = cursorRect(diagram(), m_cursor)) {
        painter.setPen(QPen(QColor(0xd0, 0x10, 0x60), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(onView(*cell));
    }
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
    if (event->buttons() & Qt::LeftButton) {
        if (const std::optional<PatternCursor> cell = patternCellAt(event->position().toPoint()))
            emit cellDragged(*cell);
    }
    DiagramView::mouseMoveEvent(event);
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

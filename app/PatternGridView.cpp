// SPDX-License-Identifier: MIT
#include "PatternGridView.h"

#include "PatternGridModel.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

namespace vellaro {

// Paints a table of numbers cell by cell from the delegate's pictures, then draws the grid lines
// over the gaps left between them. paintEvent() asks paintsPlainly() before each repaint and hands
// the whole event to QTableView when the model, the delegate, an open editor, the direction or the
// grid style does not fit. That check is also what makes the unchecked casts in paintArea() valid,
// so a condition dropped here must be dropped there too. Each rectangle of the exposed region is
// painted on its own.
bool PatternGridView::paintsPlainly() const
{
    return qobject_cast<const PatternGridModel*>(model()) &&
           qobject_cast<const PatternGridDelegate*>(itemDelegate()) && state() != EditingState &&
           !isRightToLeft() && showGrid() && gridStyle() == Qt::SolidLine;
}

void PatternGridView::paintEvent(QPaintEvent* event)
{
    if (!paintsPlainly()) {
        QTableView::paintEvent(event);
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor gridColour = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter painter(viewport());
    for (const QRect& area : event->region())
        paintArea(painter, area, option.font, gridColour);
}

void PatternGridView::paintArea(QPainter& painter, QRect area, const QFont& font,
                                const QColor& gridColour)
{
    const auto& cells = static_cast<const PatternGridModel&>(*model());
    const auto& delegate = static_cast<const PatternGridDelegate&>(*itemDelegate());
    // Past the last cell the viewport's own background shows.
    area.setRight(
        std::min(area.right(), horizontalHeader()->length() - horizontalHeader()->offset() - 1));
    // With 400 px of rows scrolled by 100, the last cell ends at y = 299 and nothing is painted
    // below it.
    area.setBottom(
        std::min(area.bottom(), verticalHeader()->length() - verticalHeader()->offset() - 1));
    const int firstStep = rowAt(area.top());
    const int firstPage = columnAt(area.left());
    if (firstStep < 0 || firstPage < 0 || area.isEmpty())
        return;
    // rowAt() and columnAt() give -1 where there is no cell; at the far edge that means running on
    // to the last one.
    const int lastStep = rowAt(area.bottom()) < 0 ? model()->rowCount() - 1 : rowAt(area.bottom());
    const int lastPage =
        columnAt(area.right()) < 0 ? model()->columnCount() - 1 : columnAt(area.right());
    for (int step = firstStep; step <= lastStep; ++step) {
        const int top = rowViewportPosition(step);
        const int height = rowHeight(step) - 1; // the grid's line below
        for (int page = firstPage; page <= lastPage; ++page)
            delegate.paintCell(
                painter, QRect(columnViewportPosition(page), top, columnWidth(page) - 1, height),
                font, cells.cellAt(page, step), cells.lookAt(page, step));
    }
    // The lines the table draws under and right of each cell, one pixel wide.
    for (int step = firstStep; step <= lastStep; ++step)
        painter.fillRect(
            QRect(area.left(), rowViewportPosition(step) + rowHeight(step) - 1, area.width(), 1),
            gridColour);
    // A column at x = 60 that is 30 wide has its cell painted over 60 to 88 and its line at 89.
    for (int page = firstPage; page <= lastPage; ++page)
        painter.fillRect(QRect(columnViewportPosition(page) + columnWidth(page) - 1, area.top(), 1,
                               area.height()),
                         gridColour);
}

} // namespace vellaro

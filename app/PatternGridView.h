// SPDX-License-Identifier: MIT
#pragma once

#include <QTableView>

namespace vellaro {

/// The grid of numbers' table: its cells painted plainly, each from the model's
/// value and look through the grid's delegate's pictures, then the grid's
/// lines, as the table paints them; an edit of the whole image repaints every
/// cell in sight.
/// While a value is typed, or in a layout it was not made for, the table paints.
class PatternGridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool paintsPlainly() const;
    void paintArea(QPainter& painter, QRect area, const QFont& font, const QColor& gridColour);
};

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "PatternGridModel.h"

#include "ChronogrammeTexts.h"
#include "PatternGridLook.h"
#include "PlanPainter.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace vellaro {

// Serves a table of steps by pages to a grid view and paints its cells from cached texts and
// pictures. New contents and marks come in through setCells() and setMarks(), which store them
// first and then announce the cells concerned. Typed text goes the other way: it leaves as a
// signal and is not written to the table here. The table is indexed page first, while a Qt index
// names the row, here the step, first.
void PatternGridModel::setCells(const StepTable& cells)
{
    int firstRow = kSteps, lastRow = -1, firstColumn = kPages, lastColumn = -1;
    for (int page = 0; page < kPages; ++page) {
        for (int step = 0; step < kSteps; ++step) {
            if (cells[page][step] == m_cells[page][step])
                continue;
            firstRow = std::min(firstRow, step);
            lastRow = std::max(lastRow, step);
            firstColumn = std::min(firstColumn, page);
            lastColumn = std::max(lastColumn, page);
        }
    }
    m_cells = cells;
    if (lastRow >= 0)
        emit dataChanged(index(firstRow, firstColumn), index(lastRow, lastColumn));
}

void PatternGridModel::setMarks(const PatternCursor& cursor,
                                const std::optional<CellRange>& selection)
{
    // Unchanged marks end here, so repeated calls cost no repaint.
    if (cursor == m_cursor && selection == m_selection)
        return;
    const PatternCursor oldCursor = m_cursor;
    const std::optional<CellRange> oldSelection = m_selection;
    m_cursor = cursor;
    m_selection = selection;
    // A moved cursor repaints two cells, not the selection around them.
    const bool sameSelection = selection == oldSelection;
    // The old places are announced as well as the new ones, or they would keep their marks on
    // screen. Both calls come after the members are replaced, because lookAt() reads them when the
    // view repaints.
    marksChanged(oldCursor, sameSelection ? std::nullopt : oldSelection);
    marksChanged(cursor, sameSelection ? std::nullopt : selection);
}

void PatternGridModel::marksChanged(const PatternCursor& cursor,
                                    const std::optional<CellRange>& selection)
{
    const QModelIndex cell = index(cursor.step, cursor.page);
    // Only the colour roles are named, as marks leave the cell's text alone.
    emit dataChanged(cell, cell, {Qt::BackgroundRole, Qt::ForegroundRole});
    if (selection)
        emit dataChanged(index(selection->firstStep, selection->firstPage),
                         index(selection->lastStep, selection->lastPage),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

int PatternGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kSteps;
}

int PatternGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kPages;
}

QVariant PatternGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const std::uint8_t cell = m_cells[index.column()][index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell == kHoldMarker ? QStringLiteral("*") : QString::number(cell);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return toQColor(lookAt(index.column(), index.row()).background);
    case Qt::ForegroundRole:
        return toQColor(lookAt(index.column(), index.row()).text);
    default:
        return {};
    }
}

// Used by data() and by the delegate, so that both get a cell's colours from the same rules.
GridCellLook PatternGridModel::lookAt(int page, int step) const
{
    return gridCellLook(m_cells[page][step] == kHoldMarker, m_cursor, m_selection, page, step);
}

void PatternGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // The cursor and the selection are the rules', coloured by the model.
    const auto& cells = static_cast<const PatternGridModel&>(*index.model());
    // Passing the kept size and ratio back means only a changed font can clear anything, so
    // painting through the view does not discard the pictures made by paintCell().
    keepFor(option.font, m_cellSize, m_pixelRatio);
    painter->save();
    drawCell(*painter, option.rect, option.font, cells.cellAt(index.column(), index.row()),
             cells.lookAt(index.column(), index.row()));
    painter->restore();
}

// Must run before either cache is read. A new font spoils both texts and pictures; a new cell size
// or pixel ratio spoils the pictures alone, since the texts are laid out without regard to either.
void PatternGridDelegate::keepFor(const QFont& font, QSize cell, qreal pixelRatio) const
{
    if (font != m_font) {
        m_texts = {};
        m_pictures.clear();
        m_font = font;
    }
    if (cell != m_cellSize || pixelRatio != m_pixelRatio) {
        m_pictures.clear();
        m_cellSize = cell;
        m_pixelRatio = pixelRatio;
    }
}

// Draws a cell from a picture made the first time its value and colours occur together, so cells
// that look alike share one picture.
void PatternGridDelegate::paintCell(QPainter& painter, const QRect& rect, const QFont& font,
                                    std::uint8_t value, const GridCellLook& look) const
{
    const qreal pixelRatio = painter.device()->devicePixelRatio();
    keepFor(font, rect.size(), pixelRatio);
    const auto rgb = [](Colour colour) {
        return quint64{colour.red} << 16 | quint64{colour.green} << 8 | colour.blue;
    };
    // The value sits above bit 48, the background in bits 24 to 47 and the text colour in bits 0
    // to 23. Value 5 in black on white gives 0x0005FFFFFF000000.
    const quint64 key = quint64{value} << 48 | rgb(look.background) << 24 | rgb(look.text);
    auto found = m_pictures.find(key);
    if (found == m_pictures.end()) {
        // The cell's colours are opaque: its picture is the cell as painted in place.
        QImage picture(rect.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
        // At a ratio of 2, a cell of 40 by 20 gets a picture of 80 by 40 pixels, which this makes
        // the painter treat as 40 by 20 again.
        picture.setDevicePixelRatio(pixelRatio);
        QPainter drawing(&picture);
        drawCell(drawing, QRect(QPoint(0, 0), rect.size()), font, value, look);
        // Painting ends before the picture is stored, because copying a QImage that is still being
        // painted on makes a deep copy.
        drawing.end();
        found = m_pictures.insert(key, picture);
    }
    painter.drawImage(rect.topLeft(), *found);
}

void PatternGridDelegate::drawCell(QPainter& painter, const QRect& rect, const QFont& font,
                                   std::uint8_t value, const GridCellLook& look) const
{
    painter.fillRect(rect, toQColor(look.background));
    QStaticText& shown = m_texts[value];
    // An empty text marks an entry not yet made for this font; a finished one holds a number or an
    // asterisk.
    if (shown.text().isEmpty()) {
        shown.setText(value == kHoldMarker ? QStringLiteral("*") : QString::number(value));
        shown.setTextFormat(Qt::PlainText);
        shown.prepare(QTransform(), font);
    }
    const QSizeF size = shown.size();
    painter.setFont(font);
    painter.setPen(toQColor(look.text));
    // Right-aligned and centred in height. QRect::right() is the last pixel inside, so in a cell
    // 40 wide starting at 0, a text 10 wide begins at 39 - 4 - 10 = 25.
    painter.drawStaticText(
        QPointF(rect.right() - 4 - size.width(), rect.top() + (rect.height() - size.height()) / 2),
        shown);
}

// Takes Return, Enter, Tab and Backtab before the base class does, whose own handling of Tab would
// open the next cell's editor. Other keys and events pass on.
bool PatternGridDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        std::optional<PatternKey> towards;
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
            towards = PatternKey::Down;
        else if (key.key() == Qt::Key_Tab)
            towards = PatternKey::Right;
        else if (key.key() == Qt::Key_Backtab)
            towards = PatternKey::Left;
        if (towards) {
            auto* widget = static_cast<QWidget*>(editor);
            // The order matters: the text is committed while the editor is still open, and the
            // move is announced last, when the edit is over.
            emit commitData(widget);
            emit closeEditor(widget, QAbstractItemDelegate::NoHint);
            emit committedTowards(*towards);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

Qt::ItemFlags PatternGridModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool PatternGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The table keeps its old value until setCells() brings a new one. Returning true says that
    // the text was passed on, not that it was accepted.
    emit cellTyped(index.column(), index.row(), value.toString());
    return true;
}

QVariant PatternGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QString::fromStdString(pageChoiceText(section));
    // Steps are shown counted from 0, the same numbers that index the table.
    return QString::number(section);
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "PatternGridModel.h"

#include "ChronogrammeTexts.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace vellaro {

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
        // Held steps in the diagram's colour of held steps.
        return cell == kHoldMarker ? QVariant(QColor(0xfb, 0xe3, 0xc8)) : QVariant();
    default:
        return {};
    }
}

void PatternGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (selected)
        painter->fillRect(option.rect, option.palette.highlight());
    else if (background.isValid())
        painter->fillRect(option.rect, background.value<QColor>());
    const QString text = index.data(Qt::DisplayRole).toString();
    const int value = text == QLatin1String("*") ? kHoldMarker : text.toInt();
    QStaticText& shown = m_texts[static_cast<std::size_t>(value & 0xFF)];
    if (shown.text() != text) {
        shown.setText(text);
        shown.setTextFormat(Qt::PlainText);
        shown.prepare(QTransform(), option.font);
    }
    const QSizeF size = shown.size();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawStaticText(QPointF(option.rect.right() - 4 - size.width(),
                                    option.rect.top() + (option.rect.height() - size.height()) / 2),
                            shown);
}

Qt::ItemFlags PatternGridModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool PatternGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    emit cellTyped(index.column(), index.row(), value.toString());
    return true;
}

QVariant PatternGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QString::fromStdString(pageChoiceText(section));
    return QString::number(section);
}

} // namespace vellaro

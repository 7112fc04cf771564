// SPDX-License-Identifier: MIT
#pragma once

#include "CellRange.h"
#include "PatternEditorView.h"
#include "PatternGridLook.h"
#include "StepTable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <array>
#include <optional>

namespace vellaro {

/// The grid of numbers: a row per step, a column per page, each cell's value
/// or "*" for a hold, as the saved sheet writes it.
class PatternGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    /// Takes the cells, telling the views of those that changed only.
    void setCells(const StepTable& cells);
    /// Takes the cursor and the selection, which colour the cells; the views
    /// are told of the cells whose look may have changed only.
    void setMarks(const PatternCursor& cursor, const std::optional<CellRange>& selection);

    /// The value of the cell (page, step), kHoldMarker for a hold, and its colours.
    std::uint8_t cellAt(int page, int step) const { return m_cells[page][step]; }
    GridCellLook lookAt(int page, int step) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    /// A cell can be typed into; what is typed goes to cellTyped(), the
    /// cells changing only when the editor's rules send them again.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void cellTyped(int page, int step, const QString& text);

private:
    /// Tells the views of the cursor's cell and of the selection's cells.
    void marksChanged(const PatternCursor& cursor, const std::optional<CellRange>& selection);

    StepTable m_cells{};
    PatternCursor m_cursor;
    std::optional<CellRange> m_selection;
};

/// Paints a grid cell as its number right-aligned over its background, each
/// of the few texts laid out once: a grid repaints hundreds of cells a frame.
class PatternGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    /// Paints a cell of @p value in @p rect as paint() does, from a picture of
    /// it kept for its value, look and size: a cell in sight is then one copy.
    void paintCell(QPainter& painter, const QRect& rect, const QFont& font, std::uint8_t value,
                   const GridCellLook& look) const;

signals:
    /// A value typed into a cell was committed with Enter (Down), Tab (Right)
    /// or Shift+Tab (Left): the cursor goes on that way, as a spreadsheet's does.
    void committedTowards(vellaro::PatternKey key);

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    /// Draws the cell: its background, then its number right-aligned in @p font.
    void drawCell(QPainter& painter, const QRect& rect, const QFont& font, std::uint8_t value,
                  const GridCellLook& look) const;
    /// The texts and pictures are for this font, cell size and pixel ratio.
    void keepFor(const QFont& font, QSize cell, qreal pixelRatio) const;

    mutable std::array<QStaticText, 256> m_texts; ///< by cell value, 255 being "*"
    mutable QHash<quint64, QImage> m_pictures;    ///< by value and look
    mutable QFont m_font;
    mutable QSize m_cellSize;
    mutable qreal m_pixelRatio = 0;
};

} // namespace vellaro

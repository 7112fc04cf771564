// SPDX-License-Identifier: MIT
#include "FindingListWidget.h"

#include "FindingList.h"
#include "SheetFindings.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <utility>

namespace vellaro {

namespace {

/// The findings themselves: a row's texts are made only when the view asks,
/// which it does for the rows it shows.
class FindingListModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Tells the view as little as it can: a changed count resets the model, which also drops the
    // current row, while an equal count keeps the row and the selection and announces just the
    // span of changed rows.
    void setFindings(const std::vector<Finding>& findings)
    {
        if (findings.size() != m_findings.size()) {
            beginResetModel();
            m_findings = findings;
            endResetModel();
            return;
        }
        // As many as before: only the rows that read differently are painted again.
        int first = -1, last = -1;
        // With rows 2 and 5 changed, first ends at 2 and last at 5, so rows 2 to 5 are announced,
        // the unchanged 3 and 4 included.
        for (std::size_t row = 0; row < findings.size(); ++row) {
            if (!readsTheSame(findings[row], m_findings[row])) {
                first = first < 0 ? static_cast<int>(row) : first;
                last = static_cast<int>(row);
            }
        }
        // Stored before dataChanged is emitted, since the view may call data() during the signal,
        // and stored even when no row differs, as the comparison covers only line, column and
        // message.
        m_findings = findings;
        if (first >= 0)
            emit dataChanged(index(first, 0), index(last, columnCount() - 1), {Qt::DisplayRole});
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_findings.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(findingListColumns().size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // checkIndex also refuses a row past the end, which keeps the unchecked indexing of
        // m_findings in range.
        if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        const auto row = findingListRow(m_findings[static_cast<std::size_t>(index.row())]);
        return QString::fromStdString(row[static_cast<std::size_t>(index.column())]);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= columnCount())
            return {};
        return QString::fromUtf8(findingListColumns()[static_cast<std::size_t>(section)].heading);
    }

private:
    static bool readsTheSame(const Finding& a, const Finding& b)
    {
        return a.line == b.line && a.column == b.column && a.message == b.message;
    }

    std::vector<Finding> m_findings;
};

/// Paints a row's texts as the style does, each cut to its column and laid out
/// once: a message is long, and shaping and cutting it at every repaint made
/// the rows in sight the dearest part of a list that changed.
class FindingRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        const QString text = shown.text;
        // With its text emptied the item still gets everything else from the style; the text is
        // drawn afterwards from the cache.
        shown.text.clear();
        const QWidget* widget = shown.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The row's background, selection and focus, as the style draws them.
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, widget);
        if (text.isEmpty())
            return;
        // Qt's common style leaves the same focus margin plus one pixel beside an item's text, so
        // the texts sit where the style would put them.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &shown, widget)
                               .adjusted(margin, 0, -margin, 0);
        const QStaticText& laid = laidOut(text, shown, room.width());
        const QRect at = QStyle::alignedRect(shown.direction, shown.displayAlignment,
                                             laid.size().toSize(), room);
        QPalette::ColorGroup group =
            shown.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        // An enabled row in an inactive window takes the inactive colours; a disabled row stays
        // Disabled whatever the window's state.
        if (group == QPalette::Normal && !(shown.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->save();
        painter->setFont(shown.font);
        painter->setPen(shown.palette.color(group, shown.state & QStyle::State_Selected
                                                       ? QPalette::HighlightedText
                                                       : QPalette::Text));
        // Intersecting keeps the clip the view has already set in force while holding the text
        // inside its column.
        painter->setClipRect(room, Qt::IntersectClip);
        painter->drawStaticText(at.topLeft(), laid);
        painter->restore();
    }

private:
    // Returns the text cut to the width, laid out on first need and kept for later repaints. The
    // reference points into the hash, so use it before the next call, which may clear or grow the
    // table.
    const QStaticText& laidOut(const QString& text, const QStyleOptionViewItem& option,
                               int width) const
    {
        // The key leaves the font out, so a new font must empty the table. The count is tested
        // before an insertion, so the table holds at most 1025 texts; resizing a column can fill
        // it, as each width makes new keys.
        if (option.font != m_font || m_texts.size() > 1024) {
            m_texts.clear();
            m_font = option.font;
        }
        // The space marks where the width ends: without it, width 12 with "5 V" and width 125 with
        // " V" would share the key "125 V".
        const QString key = QString::number(width) + QLatin1Char(' ') + text;
        auto found = m_texts.find(key);
        if (found == m_texts.end()) {
            const QString cut = option.fontMetrics.elidedText(text, option.textElideMode, width);
            found = m_texts.insert(key, QStaticText(cut));
            found->setTextFormat(Qt::PlainText);
            found->setTextOption(QTextOption(option.displayAlignment));
            // Prepared for the font that paint() sets; drawing with a different one would make Qt
            // lay the text out again.
            found->prepare(QTransform(), option.font);
        }
        return *found;
    }

    // Mutable because paint() is const. The two go together: the texts in the table were laid out
    // in m_font.
    mutable QFont m_font;
    mutable QHash<QString, QStaticText> m_texts;
};

// Valid only for a list that setUpFindingList() has prepared, since the static cast does not check
// the model's type.
FindingListModel& modelOf(QTreeView& list)
{
    return *static_cast<FindingListModel*>(list.model());
}

} // namespace

void setUpFindingList(QTreeView& list)
{
    // The list is the parent of model and delegate, so both are destroyed with it. Setting a model
    // gives the view a new selection model, so this must come before onFindingChosen() connects to
    // it.
    list.setModel(new FindingListModel(&list));
    list.setItemDelegate(new FindingRowDelegate(&list));
    list.setRootIsDecorated(false);
    list.setItemsExpandable(false);
    list.setUniformRowHeights(true);
    list.setAllColumnsShowFocus(true);
    // The columns' own widths, as on Windows: sizing them to their contents
    // would measure every row at every change of the list.
    for (int column = 0; column + 1 < list.model()->columnCount(); ++column)
        list.header()->resizeSection(column,
                                     findingListColumns()[static_cast<std::size_t>(column)].width);
}

void showFindingRows(QTreeView& list, const std::vector<Finding>& findings)
{
    modelOf(list).setFindings(findings);
}

void onFindingChosen(QTreeView& list, QObject& receiver, std::function<void(unsigned)> chosen)
{
    const auto choose = [chosen = std::move(chosen)](const QModelIndex& index) {
        // currentChanged also comes with an invalid index when the current row is cleared; that is
        // no choice.
        if (index.isValid())
            chosen(static_cast<unsigned>(index.row()));
    };
    // Both signals are needed: activating the row that is already current does not change the
    // current index, so only the second one reports it. Activating another row may report it
    // twice.
    QObject::connect(list.selectionModel(), &QItemSelectionModel::currentChanged, &receiver,
                     choose);
    QObject::connect(&list, &QAbstractItemView::activated, &receiver, choose);
}

void makeAFindingCurrent(QTreeView& list)
{
    // Setting the current index emits currentChanged, so a receiver connected by onFindingChosen()
    // is told of row 0. A change of count leaves no current row, which makes this call useful
    // again after showFindingRows().
    if (list.model()->rowCount() > 0 && !list.currentIndex().isValid())
        list.setCurrentIndex(list.model()->index(0, 0));
}

} // namespace vellaro

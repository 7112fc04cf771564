// SPDX-License-Identifier: MIT
#include "FindingListWidget.h"

#include "FindingList.h"
#include "SheetFindings.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace vellaro {

void setUpFindingList(QTreeWidget& list)
{
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    QStringList headings;
    for (const FindingListColumn& column : findingListColumns())
        headings << QString::fromUtf8(column.heading);
    list.setHeaderLabels(headings);
    list.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list.header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

void showFindingRows(QTreeWidget& list, const std::vector<Finding>& findings)
{
    const QSignalBlocker quiet(&list);
    list.clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(findings.size()));
    for (std::size_t index = 0; index < findings.size(); ++index) {
        QStringList texts;
        for (const std::string& cell : findingListRow(findings[index]))
            texts << QString::fromStdString(cell);
        auto* row = new QTreeWidgetItem(texts);
        row->setData(0, Qt::UserRole, static_cast<uint>(index));
        rows.append(row);
    }
    list.addTopLevelItems(rows);
}

unsigned findingIndexOf(const QTreeWidgetItem& row)
{
    return row.data(0, Qt::UserRole).toUInt();
}

} // namespace vellaro

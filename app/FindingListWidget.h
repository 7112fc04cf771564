// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace vellaro {

struct Finding;

/// A list of findings as both windows show it: findingListColumns()'s headings,
/// then a row of findingListRow() per finding, its index in the list kept.
void setUpFindingList(QTreeWidget& list);
void showFindingRows(QTreeWidget& list, const std::vector<Finding>& findings);
/// The index in the list shown of the finding @p row stands for.
unsigned findingIndexOf(const QTreeWidgetItem& row);

} // namespace vellaro

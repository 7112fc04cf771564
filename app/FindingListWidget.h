// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <vector>

class QObject;
class QTreeView;

namespace vellaro {

struct Finding;

/// A list of findings as both windows show it: findingListColumns()'s headings,
/// then a row of findingListRow() per finding. The rows are a model over the
/// findings, so a list of hundreds costs only the rows in sight.
void setUpFindingList(QTreeView& list);
void showFindingRows(QTreeView& list, const std::vector<Finding>& findings);
/// Calls @p chosen, in @p receiver's lifetime, with the index in the list shown
/// of a finding made current or activated.
void onFindingChosen(QTreeView& list, QObject& receiver, std::function<void(unsigned)> chosen);
/// Makes the first finding current when none is and there is one.
void makeAFindingCurrent(QTreeView& list);

} // namespace vellaro

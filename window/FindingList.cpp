// SPDX-License-Identifier: MIT
#include "FindingList.h"

#include "SheetFindings.h"

namespace vellaro {
namespace {

// Supplies the findings list's three headings and widths, and turns a finding into three texts in
// that same order, so both must change together.
constexpr FindingListColumn kColumns[] = {{"Ligne", 60}, {"Colonne", 70}, {"Message", 640}};

} // namespace

std::span<const FindingListColumn, 3> findingListColumns()
{
    return kColumns;
}

std::array<std::string, 3> findingListRow(const Finding& finding)
{
    return {std::to_string(finding.line), std::to_string(finding.column), finding.message};
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#pragma once

#include "SheetFindings.h"

#include <windows.h>

#include <array>
#include <string>
#include <vector>

namespace vellaro::win32 {

/// A report list view of a sheet's findings, as both windows show them: the
/// columns and rows of the one finding list. The list keeps no rows of its
/// own: it asks for a row's texts as it draws it, so showing new findings
/// costs one count however many there are.
class FindingListView {
public:
    /// A list view of @p id in @p parent with the finding list's columns;
    /// throws std::runtime_error with @p failure when it cannot be made.
    FindingListView(HWND parent, int id, HFONT font, const char* failure);
    FindingListView(const FindingListView&) = delete;
    FindingListView& operator=(const FindingListView&) = delete;

    HWND handle() const { return m_list; }
    /// Shows @p findings as its rows, one a finding, none chosen.
    void show(const std::vector<Finding>& findings);
    /// Answers the list's request for a row's text, which its parent gets
    /// as a notification; false for any other notification.
    bool answer(NMHDR& notification) const;

private:
    HWND m_list = nullptr;
    std::vector<std::array<std::wstring, 3>> m_rows;
};

} // namespace vellaro::win32

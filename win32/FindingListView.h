// SPDX-License-Identifier: MIT
#pragma once

#include "SheetFindings.h"

#include <windows.h>

#include <vector>

namespace vellaro::win32 {

/// A report list view of a sheet's findings, as both windows show them: the
/// columns and rows of the one finding list.

/// A list view of @p id in @p parent with the finding list's columns; throws
/// std::runtime_error with @p failure when it cannot be made.
HWND createFindingList(HWND parent, int id, HFONT font, const char* failure);

/// Shows @p findings as its rows, one a finding, without a repaint per row.
void fillFindingList(HWND list, const std::vector<Finding>& findings);

} // namespace vellaro::win32

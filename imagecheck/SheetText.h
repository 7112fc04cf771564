// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The one writer of sheets: the decoder's and the editor's sheets are its text.

#include "StepTable.h"

#include <string>

namespace vellaro {

/// "Page 0" to "Page 15", tab-separated: the header of a sheet that has none of its own.
std::string defaultSheetHeader();

/// The sheet the job reads back into @p data: @p header, cut and cleaned so
/// that it stays the first read alone, then sheetRows(@p data).
std::string sheetText(const std::string& header, const StepTable& data);

/// The 256 data lines of a step table: 16 tab-separated fields each, a cell
/// as its number or a hold as "*", every line ending with CR LF.
std::string sheetRows(const StepTable& data);

} // namespace vellaro

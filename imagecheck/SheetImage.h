// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The image a sheet gives, built in memory with the job's reads and rules.

#include "StepTable.h"

#include <optional>
#include <string>

namespace vellaro {

class ByteSource;

/// A sheet as the job reads it: its header read and the step table it fills.
struct SheetCells {
    /// The first read, its line feed left out; empty when the sheet has no read.
    std::string header;
    bool hasHeader = false;
    StepTable data{};
};

/// Reads @p sheet with the job's two passes; std::nullopt when it cannot be
/// read to its end (the job would keep no image then).
std::optional<SheetCells> readSheetCells(ByteSource& sheet);

/// The image of @p data, built by the job's own builder without a trace.
Image imageOfTable(const StepTable& data);

/// The image the job would write for @p sheet; std::nullopt when the sheet
/// cannot be read to its end (the job would keep no image then).
std::optional<Image> imageOfSheet(ByteSource& sheet);

} // namespace vellaro

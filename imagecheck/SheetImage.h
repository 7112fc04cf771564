#pragma once
/// @file
/// The image a sheet gives, built in memory with the job's reads and rules.

#include "StepTable.h"

#include <optional>

namespace vellaro {

class ByteSource;

/// The image the job would write for @p sheet; std::nullopt when the sheet
/// cannot be read to its end (the job would keep no image then).
std::optional<Image> imageOfSheet(ByteSource& sheet);

} // namespace vellaro

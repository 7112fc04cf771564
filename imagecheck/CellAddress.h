// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// From an image address back to the sheet's cell.

#include "StepTable.h"

namespace vellaro {

/// The cell whose byte lands at @p address (0..4095): the inverse of `cible`.
Cell cellAt(int address);

} // namespace vellaro

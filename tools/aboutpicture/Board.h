// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The assembled board of the About picture, painted into a raster.

#include "Raster.h"

#include <cstdint>

namespace vellaro::aboutpicture {

/// Paints the board: solder mask, copper under it, pads, vias, silkscreen, then the
/// parts with their solder joints. @p seed drives every irregularity.
void paintBoard(Raster& raster, std::uint32_t seed);

} // namespace vellaro::aboutpicture

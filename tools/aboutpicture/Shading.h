// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Lights the painted surface and develops it into the final 8-bit picture.

#include "Raster.h"

#include <cstdint>
#include <vector>

namespace vellaro::aboutpicture {

/// 8-bit RGB pixels, row by row, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

/// One lamp up and to the top-left of the board, a camera straight above its middle, the
/// room's soft light around: shadows, shading, highlights, reflections in metal; then the
/// samples are averaged down to picture pixels with a slight vignette and film grain.
RgbImage develop(const Raster& raster, std::uint64_t grainSeed);

} // namespace vellaro::aboutpicture

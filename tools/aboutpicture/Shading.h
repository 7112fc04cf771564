#pragma once
/// @file
/// Lights the painted surface and develops it into the final 8-bit picture.

#include "JpegWriter.h"
#include "Raster.h"

#include <cstdint>

namespace vellaro::aboutpicture {

/// One lamp up and to the top-left of the board, a camera straight above its middle, the
/// room's soft light around: shadows, shading, highlights, reflections in metal; then the
/// samples are averaged down to picture pixels with a slight vignette and film grain.
RgbImage develop(const Raster& raster, std::uint64_t grainSeed);

} // namespace vellaro::aboutpicture

#pragma once
/// @file
/// A small baseline JPEG encoder: JFIF, YCbCr, 4:2:0, the standard Huffman tables.
/// Integer arithmetic only from the 8-bit pixels on, so the same pixels give the
/// same bytes on every machine.

#include <cstdint>
#include <string>
#include <vector>

namespace vellaro::aboutpicture {

/// 8-bit RGB pixels, row by row, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

/// Encodes @p image at @p quality (1..100, the usual scaling of the example
/// quantisation tables) and returns the file's bytes.
std::vector<std::uint8_t> encodeBaselineJpeg(const RgbImage& image, int quality);

} // namespace vellaro::aboutpicture

// SPDX-License-Identifier: MIT
// Renders the About picture, an assembled circuit board of 226 x 226 pixels, as
// a binary PPM for a JPEG encoder (the build's target runs cjpeg on it). Fixed
// seeds: the same program always writes the same pixels.

#include "Board.h"
#include "Shading.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kSize = 226;
constexpr int kSupersampling = 4;
constexpr std::uint32_t kBoardSeed = 0x5EED1994u;
constexpr std::uint64_t kGrainSeed = 0x6A1CEB0A2Dull;

} // namespace

int main(int argc, char** argv)
{
    using namespace vellaro::aboutpicture;
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::cerr << "usage: vellaro-aboutpicture OUTPUT.ppm\n";
        return 2;
    }
    Raster raster(kSize, kSize, kSupersampling);
    paintBoard(raster, kBoardSeed);
    const RgbImage image = develop(raster, kGrainSeed);

    std::string ppm =
        "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    ppm.append(reinterpret_cast<const char*>(image.rgb.data()), image.rgb.size());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(ppm.data(), static_cast<std::streamsize>(ppm.size()));
    out.close();
    if (!out) {
        std::cerr << "vellaro-aboutpicture: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}

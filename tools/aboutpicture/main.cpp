// Renders the About picture: an assembled circuit board, 226 x 226, as a baseline JPEG.
// Fixed seeds: the same program always writes the same bytes.

#include "Board.h"
#include "JpegWriter.h"
#include "Shading.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

constexpr int kSize = 226;
constexpr int kSupersampling = 4;
constexpr int kQuality = 92;
constexpr std::uint32_t kBoardSeed = 0x5EED1994u;
constexpr std::uint64_t kGrainSeed = 0x6A1CEB0A2Dull;

bool writeFile(const char* path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace vellaro::aboutpicture;
    if (argc < 2 || argc > 3 || std::strcmp(argv[1], "--help") == 0) {
        std::cerr << "usage: vellaro-aboutpicture OUTPUT.jpg [PREVIEW.ppm]\n";
        return 2;
    }
    Raster raster(kSize, kSize, kSupersampling);
    paintBoard(raster, kBoardSeed);
    const RgbImage image = develop(raster, kGrainSeed);
    const std::vector<std::uint8_t> jpeg = encodeBaselineJpeg(image, kQuality);
    if (!writeFile(argv[1], jpeg.data(), jpeg.size())) {
        std::cerr << "vellaro-aboutpicture: cannot write " << argv[1] << "\n";
        return 1;
    }
    if (argc == 3) {
        // The pixels before compression, for comparing with what a decoder gives back.
        std::string ppm = "P6\n" + std::to_string(kSize) + " " + std::to_string(kSize) + "\n255\n";
        ppm.append(reinterpret_cast<const char*>(image.rgb.data()), image.rgb.size());
        if (!writeFile(argv[2], ppm.data(), ppm.size())) {
            std::cerr << "vellaro-aboutpicture: cannot write " << argv[2] << "\n";
            return 1;
        }
    }
    return 0;
}

// SPDX-License-Identifier: MIT
#include "XpmImage.h"

#include "HexDigit.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace vellaro::win32 {
namespace {

// Turns an XPM array held in memory into a colour and a transparency flag per pixel. The first
// string gives width, height, colour count and characters per pixel; the palette strings follow,
// then the pixel rows. parseXpm fills a palette through parseColourSpec, then looks up each
// pixel's key in it. Input it cannot read ends in std::nullopt, so a partly filled picture is
// never returned.
struct Colour {
    std::uint32_t rgb = 0;
    bool none = false;
};

std::optional<Colour> parseColourSpec(std::string_view spec)
{
    // "<key> c <colour>"; only the "c" (colour) key is used.
    const auto at = spec.find(" c ");
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view value = spec.substr(at + 3);
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    if (value == "None" || value == "none")
        return Colour{0, true};
    if (value.size() != 7 || value.front() != '#')
        return std::nullopt;
    std::uint32_t rgb = 0;
    for (char digit : value.substr(1)) {
        const int nibble = hexDigitValue(digit);
        if (nibble < 0)
            return std::nullopt;
        // Each digit moves the earlier ones up by four bits, so "#1A2B3C" ends as 0x1A2B3C.
        rgb = rgb << 4 | static_cast<std::uint32_t>(nibble);
    }
    return Colour{rgb, false};
}

} // namespace

std::optional<XpmImage> parseXpm(const char* const* lines, std::size_t lineCount)
{
    if (lines == nullptr || lineCount == 0)
        return std::nullopt;
    int width = 0, height = 0, colourCount = 0, perPixel = 0;
    // The string count is checked before anything is indexed: 16 rows and 3 colours need at least
    // 1 + 3 + 16 = 20 strings. Extra strings are ignored.
    if (std::sscanf(lines[0], "%d %d %d %d", &width, &height, &colourCount, &perPixel) != 4 ||
        width <= 0 || height <= 0 || colourCount <= 0 || perPixel <= 0 || width > 4096 ||
        height > 4096 || lineCount < 1 + static_cast<std::size_t>(colourCount) + height)
        return std::nullopt;

    std::map<std::string, Colour> palette;
    for (int i = 0; i < colourCount; ++i) {
        const std::string_view line = lines[1 + i];
        if (line.size() < static_cast<std::size_t>(perPixel))
            return std::nullopt;
        const auto colour = parseColourSpec(line.substr(static_cast<std::size_t>(perPixel) - 1));
        if (!colour)
            return std::nullopt;
        // A key given twice keeps its last colour.
        palette[std::string(line.substr(0, static_cast<std::size_t>(perPixel)))] = *colour;
    }

    XpmImage image;
    image.width = width;
    image.height = height;
    image.colours.reserve(static_cast<std::size_t>(width) * height);
    image.transparent.reserve(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        const std::string_view line = lines[1 + colourCount + row];
        // Rows must match exactly: 16 pixels of 2 characters make 32, so the substr calls below
        // stay inside the row.
        if (line.size() != static_cast<std::size_t>(width) * perPixel)
            return std::nullopt;
        for (int column = 0; column < width; ++column) {
            const auto found = palette.find(
                std::string(line.substr(static_cast<std::size_t>(column) * perPixel, perPixel)));
            if (found == palette.end())
                return std::nullopt;
            // A transparent pixel still gets an entry here, with colour 0, to keep both vectors in
            // step.
            image.colours.push_back(found->second.rgb);
            image.transparent.push_back(found->second.none);
        }
    }
    return image;
}

} // namespace vellaro::win32

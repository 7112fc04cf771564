// SPDX-License-Identifier: MIT
#pragma once
// Random sheets holding every kind of field the reading rules know, and random images.

#include "StepTable.h"

#include <iterator>
#include <random>
#include <string>

namespace vellaro::test {

// Builds test input from a generator the caller owns or a seed it passes, so the same seed gives
// the same bytes again. A sheet is a header line, then 0 to 299 rows of 0 to 19 tab-separated
// fields.
inline std::string randomSheet(std::mt19937& random)
{
    const char* const odd[] = {"*", "*7", " *", "abc", "-1", "300", "200", "5x", "", "+12", "-3"};
    std::string sheet = "header\r\n";
    const int rows = static_cast<int>(random() % 300);
    for (int row = 0; row < rows; ++row) {
        const int fields = static_cast<int>(random() % 20);
        for (int field = 0; field < fields; ++field) {
            if (field > 0)
                sheet += '\t';
            // One field in three is an odd one.
            sheet += random() % 3 == 0 ? std::string(odd[random() % std::size(odd)])
                                       : std::to_string(random() % 256);
        }
        sheet += random() % 2 ? "\r\n" : "\n";
    }
    return sheet;
}

inline Image randomImage(unsigned seed)
{
    std::mt19937 random(seed);
    Image image;
    // The cast keeps the low 8 bits of each draw.
    for (auto& byte : image)
        byte = static_cast<std::uint8_t>(random());
    return image;
}

} // namespace vellaro::test

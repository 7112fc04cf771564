// SPDX-License-Identifier: MIT
#include "ImageComparison.h"

#include "ImageBuilder.h"
#include "Words.h"

#include <cstdio>

namespace vellaro {

// Walks the sheet rather than the image, looking each byte up at its `cible` address, so the
// differences come out in sheet order; describeDifference then words one of them in French.
std::vector<CellDifference> compareImages(const Image& expected, const Image& found)
{
    std::vector<CellDifference> differences;
    for (int page = 0; page < kPages; ++page) {
        for (int step = 0; step < kSteps; ++step) {
            const int address = cible(page, step);
            const auto index = static_cast<std::size_t>(address);
            if (expected[index] != found[index])
                differences.push_back({page, step, address, expected[index], found[index]});
        }
    }
    return differences;
}

std::string describeDifference(const CellDifference& difference)
{
    char bytes[64];
    std::snprintf(bytes, sizeof bytes, ", adresse 0x%04X : attendu 0x%02X, lu 0x%02X",
                  difference.address, difference.expected, difference.found);
    std::string text = words::cellInSentence(difference.page, difference.step) + bytes;
    // A 1 marks each bit on which the bytes disagree: 0x85 expected and 0x04 found give 0x81, so 0
    // is listed as a signal and 7 as the marker.
    const unsigned bits = static_cast<unsigned>(difference.expected ^ difference.found);
    text += " ; bits qui diffèrent :";
    bool anySignal = false;
    for (int bit = 0; bit < 7; ++bit) {
        if (bits & (1u << bit)) {
            text += ' ';
            text += static_cast<char>('0' + bit);
            anySignal = true;
        }
    }
    if (anySignal)
        text += " (signal)";
    // The comma is wanted only after a signal; bit 7 alone follows the colon directly.
    if (bits & 0x80u)
        text += std::string(anySignal ? "," : "") + " 7 (marqueur de " + words::kHold + ")";
    return text;
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "ImageComparison.h"

#include "ImageBuilder.h"

#include <cstdio>

namespace vellaro {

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
    char head[96];
    std::snprintf(head, sizeof head,
                  "page %d, pas %d, adresse 0x%04X : attendu 0x%02X, lu 0x%02X", difference.page,
                  difference.step, difference.address, difference.expected, difference.found);
    std::string text = head;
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
    if (bits & 0x80u)
        text += anySignal ? ", 7 (marqueur de maintien)" : " 7 (marqueur de maintien)";
    return text;
}

} // namespace vellaro

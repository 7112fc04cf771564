// SPDX-License-Identifier: MIT
#include "StepDetails.h"

#include "ImageBuilder.h"
#include "Words.h"

#include <cstdio>

namespace vellaro {

// Looks up one step's byte and words it as a line of French: stepDetails fills a plain record,
// from which describeStep works without needing the image again.
StepDetails stepDetails(const Image& dataprog, int page, int step)
{
    StepDetails details;
    details.page = page;
    details.step = step;
    details.address = cible(page, step);
    details.byte = dataprog[static_cast<std::size_t>(details.address)];
    return details;
}

std::string describeStep(const StepDetails& details)
{
    char bits[10];
    // Eight digits and the gap after bit 4 fill indexes 0 to 8, leaving 9 for the NUL.
    for (int bit = 7, i = 0; bit >= 0; --bit) {
        bits[i++] = static_cast<char>('0' + ((details.byte >> bit) & 1));
        if (bit == 4)
            bits[i++] = ' ';
    }
    bits[9] = '\0';
    char text[96];
    std::snprintf(text, sizeof text, " : adresse %d (0x%03X), octet %d (0x%02X), bits %s",
                  details.address, static_cast<unsigned>(details.address), details.byte,
                  details.byte, bits);
    // Joined outside the fixed buffer, so the cell's name cannot cut the numbers short.
    std::string description = words::cellInSentence(details.page, details.step) + text;
    if (details.byte & 0x80)
        description += std::string(", ") + words::kHold;
    return description;
}

} // namespace vellaro

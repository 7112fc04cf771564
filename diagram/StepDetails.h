// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What one step of the image holds, as the diagram's front ends show it on hover.

#include "StepTable.h"

#include <cstdint>
#include <string>

namespace vellaro {

struct StepDetails {
    int page = 0;
    int step = 0;
    int address = 0;       ///< `cible(page, step)`
    std::uint8_t byte = 0; ///< `dataprog[address]`
};

StepDetails stepDetails(const Image& dataprog, int page, int step);

/// "page 3, pas 5 : adresse 3077 (0xC05), octet 133 (0x85), bits 1000 0101, maintien";
/// the bits from 7 down to 0, "maintien" only when bit 7 is set.
std::string describeStep(const StepDetails& details);

} // namespace vellaro

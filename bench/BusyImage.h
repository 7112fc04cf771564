// SPDX-License-Identifier: MIT
#pragma once
// The image the diagram's benchmarks draw.

#include "StepTable.h"

#include <random>

namespace vellaro::bench {

/// Random bytes: every bit changes at about every other step, the most edges an image gives.
inline Image busyImage()
{
    std::mt19937 random(1);
    Image image;
    for (auto& byte : image)
        byte = static_cast<std::uint8_t>(random());
    return image;
}

} // namespace vellaro::bench

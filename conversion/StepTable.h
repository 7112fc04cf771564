// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The fixed-size buffers a conversion works on.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vellaro {

inline constexpr int kPages = 16;
inline constexpr int kSteps = 256;
inline constexpr std::size_t kImageSize = 4096;

/// The value a sheet writes as "*": hold the step before.
inline constexpr std::uint8_t kHoldMarker = 255;

/// The step table, indexed `data[page][step]`.
using StepTable = std::array<std::array<std::uint8_t, kSteps>, kPages>;

/// The memory image in address order, as written to the .BIN file.
using Image = std::array<std::uint8_t, kImageSize>;

/// One cell of the step table: `data[page][step]`.
struct Cell {
    int page = 0;
    int step = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

/// Where a page (0..15) is chosen, the choice of all sixteen at once.
inline constexpr int kAllPages = -1;

} // namespace vellaro

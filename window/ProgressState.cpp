// SPDX-License-Identifier: MIT
#include "ProgressState.h"

#include <algorithm>
#include <limits>

namespace vellaro {

void ProgressState::setRange(std::int64_t newMinimum, std::int64_t newMaximum)
{
    minimum = newMinimum;
    maximum = std::max(newMinimum, newMaximum);
    position = std::clamp(position, minimum, maximum);
}

void ProgressState::step()
{
    // Compared before adding, so a maximum at the top of the type cannot overflow.
    position = position >= maximum ? minimum : position + 1;
}

void ProgressState::reset()
{
    position = std::clamp<std::int64_t>(0, minimum, maximum);
}

ProgressBarSetting ProgressState::onBar() const
{
    constexpr std::int64_t kLow = std::numeric_limits<int>::min();
    constexpr std::int64_t kHigh = std::numeric_limits<int>::max();
    if (minimum >= kLow && maximum <= kHigh)
        return {static_cast<int>(minimum), static_cast<int>(maximum), static_cast<int>(position)};
    // Differences taken unsigned: the whole int64 range spans more than int64 holds.
    const auto span = static_cast<std::uint64_t>(maximum) - static_cast<std::uint64_t>(minimum);
    const auto done = static_cast<std::uint64_t>(position) - static_cast<std::uint64_t>(minimum);
    const std::uint64_t factor = span / static_cast<std::uint64_t>(kHigh) + 1;
    return {0, static_cast<int>(span / factor), static_cast<int>(done / factor)};
}

} // namespace vellaro

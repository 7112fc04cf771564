// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The range and position of the window's progress bar, and how they move.

#include <cstdint>

namespace vellaro {

/// What a progress bar control is given: its range and position, each within
/// the 32-bit range the toolkits' bars take.
struct ProgressBarSetting {
    int minimum = 0;
    int maximum = 0;
    int position = 0;

    friend bool operator==(const ProgressBarSetting&, const ProgressBarSetting&) = default;
};

/// ProgressBar1 as the job moves it: minimum 0, maximum 100, step 1 at first.
/// The position always lies within the range. Counts are the job's own (a
/// sheet's lines may outnumber a 32-bit int); onBar() fits them to the control.
struct ProgressState {
    std::int64_t minimum = 0;
    std::int64_t maximum = 100;
    std::int64_t position = 0;

    /// A new range; a maximum below the minimum becomes the minimum, and the
    /// position stays where it was, brought within the range.
    void setRange(std::int64_t newMinimum, std::int64_t newMaximum);
    /// One step forward; past the maximum it starts over at the minimum.
    void step();
    /// Back to position 0, or the nearest end of the range when 0 lies outside it.
    void reset();

    /// The bar's setting: the counts themselves when the range fits a 32-bit
    /// int; otherwise the range from 0, every count divided by the same factor
    /// so that the bar shows the same share done.
    ProgressBarSetting onBar() const;

    friend bool operator==(const ProgressState&, const ProgressState&) = default;
};

} // namespace vellaro

#pragma once
/// @file
/// The range and position of the window's progress bar, and how they move.

namespace vellaro {

/// ProgressBar1 as the job moves it: minimum 0, maximum 100, step 1 at first.
/// The position always lies within the range.
struct ProgressState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;

    /// A new range; a maximum below the minimum becomes the minimum, and the
    /// position stays where it was, brought within the range.
    void setRange(int newMinimum, int newMaximum);
    /// One step forward; past the maximum it starts over at the minimum.
    void step();
    /// Back to position 0, or the nearest end of the range when 0 lies outside it.
    void reset();

    friend bool operator==(const ProgressState&, const ProgressState&) = default;
};

} // namespace vellaro

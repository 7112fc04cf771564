// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What a window's step time field holds, read the one way every window reads it.

#include "VcdWriter.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellaro {

/// What a step time field starts with.
inline constexpr const char* kDefaultStepTime = "1 µs";

/// The step time a field's text gives: a duration ("250 ns", "2,5 ms", blanks
/// around it ignored), or none when the text is empty or is not a duration.
struct StepTimeField {
    std::optional<StepTime> stepTime;
    /// The text, without its blanks, when it is not a duration; empty when it reads.
    std::string unreadable;

    /// Whether the text reads: a duration, or nothing (no time).
    bool readable() const { return unreadable.empty(); }
};

StepTimeField readStepTimeField(std::string_view text);

/// A window's field takes a decimal comma as well as a point ("2,5 ms"):
/// @p text with its commas as the points the duration reader takes.
std::string withDecimalPoint(std::string_view text);
/// A duration as a window shows it: with a decimal comma.
std::string withDecimalComma(std::string text);

} // namespace vellaro

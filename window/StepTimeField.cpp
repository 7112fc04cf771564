// SPDX-License-Identifier: MIT
#include "StepTimeField.h"

#include <algorithm>

namespace vellaro {

// Strips spaces and tabs from both ends of a field's text, turns commas into points in a copy and
// has parseStepTime read that copy; blank text gives neither a time nor an error.
StepTimeField readStepTimeField(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    const std::string duration = withDecimalPoint(text);
    StepTimeField field;
    if (duration.empty())
        return field;
    field.stepTime = parseStepTime(duration);
    // The text reported is trimmed but keeps its commas as typed; only the copy was changed.
    if (!field.stepTime)
        field.unreadable = std::string(text);
    return field;
}

std::string withDecimalPoint(std::string_view text)
{
    std::string duration(text);
    std::replace(duration.begin(), duration.end(), ',', '.');
    return duration;
}

std::string withDecimalComma(std::string text)
{
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "Words.h"

namespace vellaro::words {

// Builds the French page, step and count phrases from a number and the words declared in the
// header, using numbers as given, without a range check.
std::string pageHeading(int page)
{
    return "Page " + std::to_string(page);
}

std::string pageInSentence(int page)
{
    return "page " + std::to_string(page);
}

std::string stepInSentence(int step)
{
    return std::string(kStep) + ' ' + std::to_string(step);
}

std::string cellInSentence(int page, int step)
{
    return pageInSentence(page) + ", " + stepInSentence(step);
}

std::string stepCount(long long count)
{
    return std::to_string(count) + ' ' + kStep;
}

// Only exactly 1 takes the singular, so 0 gives "0 maintiens".
std::string holdCount(long long count)
{
    return std::to_string(count) + ' ' + (count == 1 ? kHold : kHolds);
}

} // namespace vellaro::words

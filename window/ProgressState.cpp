#include "ProgressState.h"

#include <algorithm>

namespace vellaro {

void ProgressState::setRange(int newMinimum, int newMaximum)
{
    minimum = newMinimum;
    maximum = std::max(newMinimum, newMaximum);
    position = std::clamp(position, minimum, maximum);
}

void ProgressState::step()
{
    // Compared before adding, so a maximum at the top of int cannot overflow.
    position = position >= maximum ? minimum : position + 1;
}

void ProgressState::reset()
{
    position = std::clamp(0, minimum, maximum);
}

} // namespace vellaro

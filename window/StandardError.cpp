// SPDX-License-Identifier: MIT
#include "StandardError.h"

#include "FailureMessage.h"

namespace vellaro {

std::string standardErrorText(const std::string& message)
{
    // Compared unsigned, so a final accented letter's UTF-8 byte also gets a full stop; '.', '!'
    // and ')' get none.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

std::string standardErrorText(std::exception_ptr failure)
{
    return standardErrorText(failureMessage(std::move(failure)));
}

} // namespace vellaro

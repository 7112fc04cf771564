// SPDX-License-Identifier: MIT
#include "FailureMessage.h"

#include "Messages.h"

namespace vellaro {

std::string failureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception& error) {
        const char* what = error.what();
        if (what != nullptr && what[0] != '\0')
            return what;
    } catch (...) {
    }
    return messages::kUnknownError;
}

} // namespace vellaro

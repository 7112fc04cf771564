// SPDX-License-Identifier: MIT
#include "FailureMessage.h"

#include "Messages.h"

#include <new>
#include <system_error>

namespace vellaro {

std::string failureMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::bad_alloc&) {
        // The library's own words for it are English and say nothing to a user.
        return messages::kOutOfMemory;
    } catch (const std::system_error& error) {
        const std::error_code code = error.code();
        if (code == std::errc::resource_unavailable_try_again ||
            code == std::errc::not_enough_memory)
            return messages::kOutOfResources; // a thread that cannot start, say
        if (error.what() != nullptr && error.what()[0] != '\0')
            return error.what();
    } catch (const std::exception& error) {
        const char* what = error.what();
        if (what != nullptr && what[0] != '\0')
            return what;
    } catch (...) {
    }
    return messages::kUnknownError;
}

} // namespace vellaro

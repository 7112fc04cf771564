#include "StandardError.h"

namespace vellaro {

std::string standardErrorText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

} // namespace vellaro

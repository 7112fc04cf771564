// SPDX-License-Identifier: MIT
#include "OutputClash.h"

#include "Messages.h"
#include "platform/FileIO.h"

namespace vellaro {

std::optional<OutputClash> findOutputClash(const std::vector<std::string>& outputs,
                                           const std::vector<std::string>& inputs)
{
    for (const std::string& output : outputs)
        for (const std::string& input : inputs)
            if (sameFile(output, input))
                return OutputClash{output, input};
    return std::nullopt;
}

std::string outputClashMessage(const OutputClash& clash)
{
    return messages::kCannotWriteImage + clash.output + messages::kWouldReplaceInput + clash.input +
           messages::kNothingWritten;
}

} // namespace vellaro

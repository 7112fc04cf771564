// SPDX-License-Identifier: MIT
#include "OutputClash.h"

#include "Messages.h"
#include "platform/FileIO.h"

#include <algorithm>

namespace vellaro {
namespace {

std::vector<FileIdentity> identitiesOf(const std::vector<std::string>& paths)
{
    std::vector<FileIdentity> identities;
    identities.reserve(paths.size());
    for (const std::string& path : paths)
        identities.push_back(fileIdentity(path));
    return identities;
}

} // namespace

std::optional<OutputClash> findOutputClash(const std::vector<std::string>& outputs,
                                           const std::vector<std::string>& inputs)
{
    // Each name is looked up once: a run of many sheets compares many pairs.
    const std::vector<FileIdentity> read = identitiesOf(inputs);
    // Outputs drive the outer loop, so the clash returned is that of the earliest clashing output,
    // with the earliest input it matches.
    for (const std::string& output : outputs) {
        const FileIdentity written = fileIdentity(output);
        for (const FileIdentity& input : read)
            if (sameFile(written, input))
                return OutputClash{output, input.path};
    }
    return std::nullopt;
}

std::string outputClashMessage(const OutputClash& clash)
{
    // The first + already joins a C string to a std::string, which makes the whole chain string
    // concatenation; starting with two of the constants would not compile.
    return messages::kCannotWriteImage + clash.output + messages::kWouldReplaceInput + clash.input +
           messages::kNothingWritten;
}

std::vector<std::string> distinctFiles(const std::vector<std::string>& paths)
{
    std::vector<FileIdentity> kept;
    // The loop keeps the returned vector alive to its end, so its entries can be moved from.
    for (FileIdentity& identity : identitiesOf(paths)) {
        // Comparing with the kept entries only is enough: for A, B, A the third matches the first
        // and is dropped, leaving A, B.
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const FileIdentity& earlier) {
            return sameFile(earlier, identity);
        });
        if (!seen)
            kept.push_back(std::move(identity));
    }
    std::vector<std::string> distinct;
    // The paths are moved out because nothing reads the identities after this.
    for (FileIdentity& identity : kept)
        distinct.push_back(std::move(identity.path));
    return distinct;
}

} // namespace vellaro

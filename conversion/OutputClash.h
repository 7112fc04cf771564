// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The rule that a run never writes over a file it reads.

#include <optional>
#include <string>
#include <vector>

namespace vellaro {

/// A file a run would write that is one of the files it reads.
struct OutputClash {
    std::string output;
    std::string input;
};

/// The first of @p outputs that names one of @p inputs (see sameFile()), or
/// none when every output stands apart from every input.
std::optional<OutputClash> findOutputClash(const std::vector<std::string>& outputs,
                                           const std::vector<std::string>& inputs);

/// What the user is told of @p clash: both names, and that nothing was written.
std::string outputClashMessage(const OutputClash& clash);

/// @p paths without the names of a file already named before them (see
/// sameFile()), in their order: a file named twice is read once.
std::vector<std::string> distinctFiles(const std::vector<std::string>& paths);

} // namespace vellaro

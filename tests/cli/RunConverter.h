// SPDX-License-Identifier: MIT
#pragma once
// Runs the headless converter as a user does, through the shell.

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace vellaro::test {

struct Outcome {
    int status;
    std::string output; // what the streams named by the redirection carry
};

/// Runs the converter in @p folder with @p arguments (already quoted for the
/// shell); @p streams picks what is captured ("2>&1": both, "2>/dev/null": stdout).
inline Outcome runConverter(const std::filesystem::path& folder, const std::string& arguments,
                            const std::string& streams = "2>&1")
{
    const std::string command = "cd '" + folder.string() + "' && '" VELLARO_CONVERT "' " +
                                arguments + " " + streams + " </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace vellaro::test

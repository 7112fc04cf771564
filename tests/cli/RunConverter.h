// SPDX-License-Identifier: MIT
#pragma once
// Runs the headless converter as a user does, through the shell.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace vellaro::test {

struct Outcome {
    int status;
    std::string output; // what the streams named by the redirection carry
};

/// Runs @p command through the shell: its exit status (-1 when killed) and
/// what it writes to standard output.
inline Outcome runCommand(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[65536];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

/// Runs the converter in @p folder with @p arguments (already quoted for the
/// shell); @p streams picks what is captured ("2>&1": both, "2>/dev/null": stdout);
/// @p before is shell text run first in the same shell ("ulimit -v 9000 && ").
inline Outcome runConverter(const std::filesystem::path& folder, const std::string& arguments,
                            const std::string& streams = "2>&1", const std::string& before = "")
{
    const std::string command = "cd '" + folder.string() + "' && " + before +
                                "'" VELLARO_CONVERT "' " + arguments + " " + streams +
                                " </dev/null";
    return runCommand(command);
}

/// Runs the converter with the failures @p fault ("VARIABLE=VALUE ...", see
/// FaultInjection.cpp) injected.
inline Outcome runWithFault(const std::filesystem::path& folder, const std::string& arguments,
                            const std::string& fault, const std::string& streams = "2>&1")
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string command = std::string("ASAN_OPTIONS='") + (asan ? asan : "") +
                                ":verify_asan_link_order=0' LD_PRELOAD='" VELLARO_FAULTS "' " +
                                fault + " '" VELLARO_CONVERT "' " + arguments;
    return runConverter(folder, "--version >/dev/null && " + command, streams);
}

} // namespace vellaro::test

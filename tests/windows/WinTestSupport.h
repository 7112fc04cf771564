// SPDX-License-Identifier: MIT
#pragma once
// Helpers of the Windows tests: UTF-8 paths over the wide Win32 calls, a
// scratch folder whose name needs more than the ANSI code page, and a job run
// to its end with a recording listener.

#include <string>
#include <vector>

namespace vellaro::wintest {

std::wstring wide(const std::string& utf8);
std::string utf8(const std::wstring& wide);

/// Raw bytes of a file; empty when it cannot be read.
std::string readBytes(const std::string& path);
bool writeBytes(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
bool makeFolder(const std::string& path);
/// Names in @p folder, "." and ".." left out, sorted.
std::vector<std::string> namesIn(const std::string& folder);
/// The fixture folder tests/data, with backslashes.
std::string dataDir();
std::string fixture(const std::string& relative);
/// The environment variable @p name, empty when unset.
std::string environment(const char* name);

/// A fresh folder under the user's temporary folder, named with a space and an
/// accented letter; removed with everything in it (read-only files included).
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// Full path with a drive letter and backslashes, no final separator.
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

void removeTree(const std::string& path);

/// The current directory for one scope.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& path);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::wstring m_previous;
};

/// What a job sent, one line of text per notification that carries text.
struct JobRun {
    std::vector<std::string> events;
    /// The "error <message> | <caption>" lines.
    std::vector<std::string> errors() const;
};

/// Runs a job on @p sheet without pause, the trace at @p tracePath (relative
/// to the current directory unless absolute), and waits for its end.
JobRun runJob(const std::string& sheet, const std::string& tracePath = "debug.txt");

} // namespace vellaro::wintest

// SPDX-License-Identifier: MIT
#pragma once
// Shared helpers of the test suites: a scratch folder, file bytes, a
// listener that records what a job sends, and a way to run a job to its end.

#include "JobControl.h"
#include "JobListener.h"
#include "TLecture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vellaro::test {

/// Whether this build runs under AddressSanitizer or ThreadSanitizer, which
/// reserve far more address space than a test's memory limit leaves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

/// Whether @p tool is a program found on the PATH.
bool toolInstalled(const std::string& tool);

/// Skips the running test when @p tool (a program the test runs) is missing,
/// saying which, rather than failing on "not found".
#define VELLARO_SKIP_WITHOUT(tool)                                                                 \
    if (!::vellaro::test::toolInstalled(tool))                                                     \
    GTEST_SKIP() << (tool) << " is not installed"

namespace fs = std::filesystem;

/// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

std::string readBytes(const fs::path& path);
void writeBytes(const fs::path& path, const std::string& bytes);
/// The fixture folder tests/data.
fs::path dataDir();

/// Files in @p folder whose names start with "." (the job's temporary images).
std::vector<std::string> hiddenFiles(const fs::path& folder);

/// Every read the job makes of @p bytes, served @p chunk at a time.
std::vector<std::string> jobReadsOf(const std::string& bytes, std::size_t chunk = 7);

/// Records every notification as one line of text, in order.
class RecordingListener : public JobListener {
public:
    void setTitle(const std::string& text) override { add("title " + text); }
    void setStatus(const std::string& text) override { add("status " + text); }
    void enableOpen(bool enabled) override { add(enabled ? "enable" : "disable"); }
    void setProgressRange(std::int64_t minimum, std::int64_t maximum) override
    {
        add("range " + std::to_string(minimum) + " " + std::to_string(maximum));
    }
    void stepProgress() override { ++steps; }
    void resetProgress() override { add("reset after " + std::to_string(steps) + " steps"); }
    void showError(const std::string& message, const std::string& caption) override
    {
        add("error " + message + " | " + caption);
    }
    void traceNotWritten(const TraceNote& note) override
    {
        const char* const why[] = {"cannot create", "cannot write", "would replace ",
                                   "not flushed"};
        add("trace " + note.tracePath + " " + why[static_cast<int>(note.problem)] + note.input);
    }

    std::vector<std::string> events;
    int steps = 0;

private:
    void add(std::string event) { events.push_back(std::move(event)); }
};

/// Runs a whole job on its own thread with no pause and waits for its end.
/// The trace goes to @p tracePath.
void runJob(const fs::path& sheet, JobListener& listener, const fs::path& tracePath,
            JobSettings settings = {});

} // namespace vellaro::test

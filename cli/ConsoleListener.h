// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A conversion told on the console: progress, errors, the findings, and the
/// files beside the image that the options ask for.

#include "JobListener.h"
#include "Options.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vellaro::cli {

/// Reports one job on the console: errors always, a progress line on a terminal,
/// the sheet's findings, and the programmer files the options ask for.
class ConsoleListener final : public JobListener {
public:
    ConsoleListener(std::string sheetPath, std::FILE* out, bool showProgress, Options options = {});

    void setTitle(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void enableOpen(bool) override {}
    void setProgressRange(std::int64_t minimum, std::int64_t maximum) override;
    void stepProgress() override;
    void resetProgress() override;
    void showError(const std::string& message, const std::string& caption) override;
    void showFileError(const std::string& message, const std::string& caption,
                       FileError reason) override;
    void conversionEnded(const ConversionOutcome& outcome) override;
    void traceNotWritten(const TraceNote& note) override;

    /// The note for a trace passed over, in the console's one form for notes.
    static std::string traceNoteLine(const TraceNote& note);

    /// The extensions of the files conversionEnded() writes beside the image.
    static std::vector<std::string> companionExtensions(const Options& options);

    bool failed() const { return m_failed; }
    /// Whether the job's image replaced the one on disk.
    bool imageWritten() const { return m_imageWritten; }

private:
    void drawProgress();

    std::string m_sheetPath;
    std::FILE* m_out;
    bool m_showProgress;
    Options m_options;
    std::string m_traceNote;
    bool m_failed = false;
    bool m_imageWritten = false;
    bool m_lineOpen = false;
    std::int64_t m_position = 0;
    std::int64_t m_maximum = 0;
};

} // namespace vellaro::cli

// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The notifications by which a conversion job keeps its window informed.

#include "FileError.h"
#include "StepTable.h"

#include <cstdint>
#include <string>

namespace vellaro {

/// What a conversion that ran to its end produced.
struct ConversionOutcome {
    std::string sheetPath;
    std::string imagePath;
    /// The image as built, whether or not it reached the disk.
    Image dataprog{};
    /// The sheet was read and the image replaced the .BIN on disk (even when
    /// its folder could not be flushed after, which showError() tells).
    bool imageWritten = false;
};

/// Why a job went on without its trace.
enum class TraceProblem {
    /// The file could not be created.
    CannotCreate,
    /// Writing or replacing it failed; the old trace is as it was.
    CannotWrite,
    /// It names a file the run reads (the sheet, or another sheet of the run),
    /// which it would have replaced.
    WouldReplaceInput,
    /// The new trace replaced the old one, but its folder could not be
    /// flushed to disk: it may not outlast a power cut.
    NotFlushed,
};

/// A trace passed over, and why.
struct TraceNote {
    std::string tracePath;
    TraceProblem problem = TraceProblem::CannotCreate;
    /// For WouldReplaceInput: the file read that the trace would have replaced.
    std::string input;
    /// For CannotCreate and CannotWrite: what the system said.
    FileError reason = FileError::None;
};

/// Called on the job's thread; an implementation carries each call over to the
/// window's thread. stepProgress() and showError() return only once the window
/// has applied them (or the job was cancelled). Texts are UTF-8. A notification
/// may throw: the job then ends as a failed one, with showError() (the
/// exception's message, captioned messages::kJobFailedCaption), the final
/// status, enableOpen(true) and resetProgress().
class JobListener {
public:
    virtual ~JobListener() = default;

    virtual void setTitle(const std::string& text) = 0;
    virtual void setStatus(const std::string& text) = 0;
    /// Enables or greys the toolbar's "Ouvrir" button, then the menu item.
    virtual void enableOpen(bool enabled) = 0;
    virtual void setProgressRange(std::int64_t minimum, std::int64_t maximum) = 0;
    virtual void stepProgress() = 0;
    virtual void resetProgress() = 0;
    virtual void showError(const std::string& message, const std::string& caption) = 0;
    /// showError() for a file the system refused, with what it answered; the
    /// window's message says enough, so by default the reason is dropped.
    virtual void showFileError(const std::string& message, const std::string& caption,
                               FileError reason)
    {
        (void)reason;
        showError(message, caption);
    }
    /// Once per job that was not cancelled, after the image stage and before the
    /// final status; on the job's thread, so a listener may do slow work here
    /// (such as reading the sheet's findings) before handing the result over.
    virtual void conversionEnded(const ConversionOutcome& outcome) { (void)outcome; }
    /// The trace was passed over and the job went on without it; sent once,
    /// before conversionEnded(). The window shows nothing of it.
    virtual void traceNotWritten(const TraceNote& note) { (void)note; }
};

} // namespace vellaro

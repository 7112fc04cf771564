// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The conversion job: one sheet in, one image and one trace out, on a thread of its own.

#include "WorkerThread.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vellaro {

class ByteSource;
class JobControl;
class JobListener;
class LastFilePathBlock;

/// What a job may be given besides its sheet; the defaults are the window's.
struct JobSettings {
    /// Pause after every line of the reading pass.
    std::chrono::microseconds linePause = std::chrono::milliseconds(1);
    /// Where the trace goes, relative to the current directory unless absolute;
    /// empty for a job that writes none.
    std::string tracePath = "debug.txt";
    /// The other files the run reads (its other sheets): like the sheet, none
    /// may be replaced by the image, a file beside it or the trace.
    std::vector<std::string> otherInputs;
    /// The block that receives the sheet path; the process-wide one when null.
    LastFilePathBlock* lastFilePath = nullptr;
    /// Cancels the job and tells when it has finished; optional.
    std::shared_ptr<JobControl> control;
    /// The extensions (".hex", ".vcd") of the files the listener writes beside
    /// the image in conversionEnded(): like the image, none may be the sheet,
    /// and they are written while the image's name is held.
    std::vector<std::string> imageCompanions;
    /// Opens the sheet; the file system when empty.
    std::function<std::unique_ptr<ByteSource>(const std::string&)> openSheet;
};

/// Converts the sheet at a path into "<sheet without extension>.BIN" beside it
/// and the trace, telling the window through a JobListener. The image, or a
/// companion file, that would be the sheet or another input of the run is
/// refused before anything is written; a trace that would be one is passed over. Create it with
/// new, setFreeOnTerminate(true) and resume(); nobody needs to keep it. The image file is complete
/// or untouched: it replaces the old one only once every byte is on disk, and a cancelled or failed
/// job leaves the old one as it was. A job that meets an exception (a listener that throws, memory
/// running out) still ends: it reports the failure, enables "Ouvrir" again, resets the bar and
/// marks its control finished.
class TLecture : public WorkerThread {
public:
    TLecture(std::string sheetPath, std::shared_ptr<JobListener> listener,
             JobSettings settings = {});
    ~TLecture() override;

protected:
    void execute() override;

private:
    /// Tells the listener that the job stopped on an exception and brings the
    /// window back to where a finished job leaves it.
    void endAfterFailure(const std::string& message);

    std::string m_sheetPath;
    std::shared_ptr<JobListener> m_listener;
    JobSettings m_settings;
};

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "TLecture.h"

#include "DebugTrace.h"
#include "FailureMessage.h"
#include "ImageBuilder.h"
#include "JobControl.h"
#include "JobListener.h"
#include "LastFilePath.h"
#include "Messages.h"
#include "OutputClash.h"
#include "PathParts.h"
#include "SheetReader.h"
#include "platform/FileIO.h"

#include <exception>
#include <optional>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace vellaro {
namespace {

/// One run of the job's body, with everything it owns.
class Conversion {
public:
    Conversion(const std::string& sheetPath, JobListener& listener, const JobSettings& settings)
        : m_sheetPath(sheetPath), m_imagePath(imagePathFor(sheetPath)), m_listener(listener),
          m_settings(settings),
          m_lastFilePath(settings.lastFilePath ? *settings.lastFilePath : LastFilePath())
    {
    }

    void run()
    {
        m_data = {};
        FileError refusal = FileError::None;
        m_sheet = m_settings.openSheet ? m_settings.openSheet(m_sheetPath)
                                       : openSheetFile(m_sheetPath, &refusal);
        if (m_sheet) {
            if (const std::optional<OutputClash> clash = findOutputClash(outputs(), inputs()))
                return refuse(*clash);
            m_image = ReplacementFile::create(m_imagePath, &refusal);
        }
        openTrace();
        bool keepImage = true;
        if (m_sheet && m_image) {
            m_lastFilePath.record(systemNarrowPath(m_sheetPath));
            send([&] {
                m_listener.setTitle(std::string(messages::kTitlePrefix) + "[" + m_sheetPath + "]");
            });
            send([&] { m_listener.enableOpen(false); });
            send([&] { m_listener.setStatus(messages::kConverting + m_sheetPath); });
            const PassResult read = readSheet();
            if (read == PassResult::Cancelled)
                return abandon();
            if (read == PassResult::ReadError) {
                keepImage = false;
                send([&] {
                    m_listener.showError(messages::kCannotReadSheet + m_sheetPath,
                                         messages::kReadCaption);
                });
            }
        } else {
            const std::string message = m_sheet ? messages::kCannotCreateImage + m_imagePath
                                                : messages::kCannotOpenSheet + m_sheetPath;
            send([&] { m_listener.showFileError(message, messages::kOpenCaption, refusal); });
        }
        if (cancelled())
            return abandon();
        finish(keepImage);
    }

private:
    /// The image and the files written beside it.
    std::vector<std::string> outputs() const
    {
        std::vector<std::string> paths = {m_imagePath};
        for (const std::string& extension : m_settings.imageCompanions)
            paths.push_back(withExtension(m_imagePath, extension));
        return paths;
    }

    /// The sheet and every other file of the run that is read.
    std::vector<std::string> inputs() const
    {
        std::vector<std::string> paths = {m_sheetPath};
        paths.insert(paths.end(), m_settings.otherInputs.begin(), m_settings.otherInputs.end());
        return paths;
    }

    /// A run whose output would replace its sheet converts nothing and writes nothing.
    void refuse(const OutputClash& clash)
    {
        m_sheet.reset();
        send([&] { m_listener.showError(outputClashMessage(clash), messages::kOpenCaption); });
    }

    void openTrace()
    {
        const std::string& path = m_settings.tracePath;
        if (path.empty())
            return;
        if (const std::optional<OutputClash> clash = findOutputClash({path}, inputs()))
            m_traceNote = TraceNote{path, TraceProblem::WouldReplaceInput, clash->input};
        else if (!m_trace.open(path))
            m_traceNote = TraceNote{path, TraceProblem::CannotCreate, {}, m_trace.openError()};
    }

    PassResult readSheet()
    {
        LineReader reader(*m_sheet);
        std::int64_t count = 0;
        const PassResult counted = countReads(reader, count, [&] { return cancelled(); });
        if (counted != PassResult::Done)
            return counted;
        send([&] { m_listener.setProgressRange(0, count); });
        return readRows(reader, m_line, m_data, m_trace, [&](int read) {
            send([&] { m_listener.stepProgress(); });
            if (cancelled())
                return false;
            if (read <= kLastDataRead && m_settings.linePause.count() > 0)
                std::this_thread::sleep_for(m_settings.linePause);
            return true;
        });
    }

    void finish(bool keepImage)
    {
        buildImage(m_data, m_dataprog, m_trace);
        for (int step = 0; step < kSteps; ++step)
            m_trace.addressMapRecord(step, cible(0, step));
        const bool imageOpen = m_image != nullptr;
        const bool writingImage = imageOpen && keepImage && !cancelled();
        // The image and the files the listener writes beside it are one set:
        // no other conversion writes any of them until the last one is written.
        ImageNameLock imageName(m_imagePath);
        if (writingImage && !hold(imageName))
            return abandon();
        const bool imageBytesWritten =
            writingImage && m_image->write(reinterpret_cast<const char*>(m_dataprog.data()),
                                           m_dataprog.size());
        // The image goes to disk with the trace, so that their flushes overlap.
        const bool traceWritten = m_trace.close(imageBytesWritten ? m_image.get() : nullptr);
        const bool written = !writingImage || m_image->committed();
        const bool inPlace = written || m_image->replaced();
        const FileError writeError = writingImage ? m_image->error() : FileError::None;
        m_image.reset(); // an image not committed is removed here
        m_sheet.reset();
        if (!written) {
            const std::string message =
                inPlace ? messages::kNotFlushed + m_imagePath + messages::kNotFlushedReason
                        : messages::kCannotWriteImage + m_imagePath;
            send([&] { m_listener.showFileError(message, messages::kWriteCaption, writeError); });
        }
        if (!traceWritten)
            m_traceNote =
                TraceNote{m_settings.tracePath,
                          m_trace.inPlace() ? TraceProblem::NotFlushed : TraceProblem::CannotWrite,
                          {},
                          m_trace.writeError()};
        if (m_traceNote)
            send([&] { m_listener.traceNotWritten(*m_traceNote); });
        send([&] {
            ConversionOutcome outcome{m_sheetPath, m_imagePath, m_dataprog,
                                      imageOpen && keepImage && inPlace};
            m_listener.conversionEnded(outcome);
        });
        send([&] { m_listener.setStatus(messages::kFinished + m_sheetPath); });
        send([&] { m_listener.enableOpen(true); });
        send([&] { m_listener.resetProgress(); });
    }

    /// A cancelled job stops here: the old image and trace stay, the temporary files go.
    void abandon()
    {
        m_image.reset();
        m_sheet.reset();
        m_trace.discard();
    }

    /// Waits for another conversion to let go of the image's name; false when
    /// the job is cancelled meanwhile.
    bool hold(ImageNameLock& imageName) const
    {
        while (!imageName.tryAcquire()) {
            if (cancelled())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    bool cancelled() const { return m_settings.control && m_settings.control->cancelled(); }

    template <class Notification> void send(Notification notification)
    {
        if (!cancelled())
            notification();
    }

    const std::string& m_sheetPath;
    const std::string m_imagePath;
    JobListener& m_listener;
    const JobSettings& m_settings;
    LastFilePathBlock& m_lastFilePath;

    std::unique_ptr<ByteSource> m_sheet;
    std::unique_ptr<ReplacementFile> m_image;
    DebugTrace m_trace;
    std::optional<TraceNote> m_traceNote;
    LineBuffer m_line;
    StepTable m_data{};
    Image m_dataprog{};
};

} // namespace

TLecture::TLecture(std::string sheetPath, std::shared_ptr<JobListener> listener,
                   JobSettings settings)
    : m_sheetPath(std::move(sheetPath)), m_listener(std::move(listener)),
      m_settings(std::move(settings))
{
}

TLecture::~TLecture() = default;

namespace {

/// Marks the job finished however its body is left.
class FinishedMark {
public:
    explicit FinishedMark(JobControl* control) : m_control(control) {}
    ~FinishedMark()
    {
        if (m_control)
            m_control->markFinished();
    }
    FinishedMark(const FinishedMark&) = delete;
    FinishedMark& operator=(const FinishedMark&) = delete;

private:
    JobControl* m_control;
};

} // namespace

void TLecture::execute()
{
#ifdef __linux__
    // The default 50 us timer slack would stretch every 1 ms line pause by 5 %.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    const FinishedMark finishedMark(m_settings.control.get());
    std::exception_ptr failure;
    try {
        // The conversion's files are closed, and its temporary image removed,
        // before the failure is told.
        Conversion conversion(m_sheetPath, *m_listener, m_settings);
        conversion.run();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        endAfterFailure(failureMessage(failure));
}

void TLecture::endAfterFailure(const std::string& message)
{
    if (m_settings.control && m_settings.control->cancelled())
        return;
    // The window must come back to its idle state even when a notification
    // throws again, so each one is tried on its own.
    const auto attempt = [](auto notification) {
        try {
            notification();
        } catch (...) {
        }
    };
    attempt([&] { m_listener->showError(message, messages::kJobFailedCaption); });
    attempt([&] { m_listener->setStatus(messages::kFinished + m_sheetPath); });
    attempt([&] { m_listener->enableOpen(true); });
    attempt([&] { m_listener->resetProgress(); });
}

} // namespace vellaro

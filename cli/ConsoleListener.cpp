#include "ConsoleListener.h"

#include "FindingsReport.h"
#include "IntelHex.h"
#include "Messages.h"
#include "PathParts.h"
#include "SRecord.h"
#include "SheetFindings.h"
#include "SignalFiles.h"
#include "WholeFile.h"

namespace vellaro::cli {

ConsoleListener::ConsoleListener(std::string sheetPath, std::FILE* out, bool showProgress,
                                 Options options)
    : m_sheetPath(std::move(sheetPath)), m_out(out), m_showProgress(showProgress),
      m_options(std::move(options))
{
}

void ConsoleListener::setProgressRange(std::int64_t minimum, std::int64_t maximum)
{
    m_position = minimum;
    m_maximum = maximum;
    drawProgress();
}

void ConsoleListener::stepProgress()
{
    ++m_position;
    drawProgress();
}

void ConsoleListener::resetProgress()
{
    if (m_lineOpen) {
        std::fputc('\n', m_out);
        m_lineOpen = false;
    }
}

void ConsoleListener::showError(const std::string& message, const std::string&)
{
    m_failed = true;
    resetProgress();
    std::fprintf(m_out, "vellaro-convert: %s\n", message.c_str());
    std::fflush(m_out);
}

void ConsoleListener::conversionEnded(const ConversionOutcome& outcome)
{
    resetProgress();
    // Findings only report: they never touch the image or the exit status.
    const auto findings = findSheetFindings(outcome.sheetPath);
    if (findings)
        printFindings(m_out, outcome.sheetPath, *findings);
    if (!outcome.imageWritten)
        return;
    for (const std::string& path : writeSignalFiles(m_options, outcome.dataprog,
                                                    findings ? &*findings : nullptr,
                                                    outcome.imagePath))
        showError(messages::kCannotWriteImage + path, messages::kWriteCaption);
    if (m_options.intelHex)
        writeBesideImage(outcome, ".hex", intelHexText(outcome.dataprog));
    if (m_options.sRecord)
        writeBesideImage(outcome, ".s19",
                         sRecordText(outcome.dataprog, fileNameOf(outcome.imagePath)));
}

void ConsoleListener::writeBesideImage(const ConversionOutcome& outcome, const char* extension,
                                       const std::string& bytes)
{
    const std::string path = withExtension(outcome.imagePath, extension);
    if (!writeWholeFile(path, bytes))
        showError(messages::kCannotWriteImage + path, messages::kWriteCaption);
}

void ConsoleListener::drawProgress()
{
    if (!m_showProgress)
        return;
    std::fprintf(m_out, "\r%s: %lld/%lld", m_sheetPath.c_str(), static_cast<long long>(m_position),
                 static_cast<long long>(m_maximum));
    std::fflush(m_out);
    m_lineOpen = true;
}

} // namespace vellaro::cli

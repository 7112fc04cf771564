// SPDX-License-Identifier: MIT
#include "ConsoleListener.h"

#include "Commands.h"
#include "ConsoleText.h"
#include "FileFormats.h"
#include "FindingsReport.h"
#include "Messages.h"
#include "PathParts.h"
#include "SheetFindings.h"
#include "SignalFiles.h"

namespace vellaro::cli {
namespace {

/// The programmer files --ihex and --srec ask for, as the table of forms writes them.
std::vector<const FileFormat*> programmerFormats(const Options& options)
{
    std::vector<const FileFormat*> formats;
    if (options.intelHex)
        formats.push_back(&fileFormat(DumpFormat::IntelHex));
    if (options.sRecord)
        formats.push_back(&fileFormat(DumpFormat::SRecord));
    return formats;
}

std::string writtenExtension(const FileFormat& format)
{
    return "." + std::string(format.extensions.front());
}

} // namespace

std::vector<std::string> ConsoleListener::companionExtensions(const Options& options)
{
    std::vector<std::string> extensions = signalFileExtensions(options);
    for (const FileFormat* format : programmerFormats(options))
        extensions.push_back(writtenExtension(*format));
    return extensions;
}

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
    std::fputs(jobErrorLine(message, m_sheetPath).c_str(), m_out);
    std::fflush(m_out);
}

void ConsoleListener::traceNotWritten(const std::string& tracePath, TraceProblem problem)
{
    switch (problem) {
    case TraceProblem::CannotCreate:
        m_traceNote =
            tracePath + ": impossible de créer la trace ; la conversion continue sans elle";
        break;
    case TraceProblem::CannotWrite:
        m_traceNote =
            tracePath + ": impossible d'écrire la trace ; le fichier est resté tel qu'il était";
        break;
    case TraceProblem::WouldReplaceSheet:
        m_traceNote = tracePath + ": la trace remplacerait la feuille " + m_sheetPath +
                      " ; elle n'est pas écrite";
        break;
    case TraceProblem::NotFlushed:
        m_traceNote = tracePath + ": la nouvelle trace est en place, mais son dossier n'a pas pu "
                                  "être écrit sur le disque : elle pourrait ne pas survivre à "
                                  "une coupure de courant";
        break;
    }
}

void ConsoleListener::conversionEnded(const ConversionOutcome& outcome)
{
    resetProgress();
    m_imageWritten = outcome.imageWritten;
    // Findings only report: they never touch the image or the exit status.
    const auto findings = findSheetFindings(outcome.sheetPath);
    // Every file first: what is printed comes after, so a console that goes
    // away cannot leave a set of files half-written.
    UnwrittenFiles unwritten;
    if (outcome.imageWritten) {
        unwritten = writeSignalFiles(m_options, outcome.dataprog, findings ? &*findings : nullptr,
                                     outcome.imagePath);
        for (const FileFormat* format : programmerFormats(m_options))
            writeBesideImage(withExtension(outcome.imagePath, writtenExtension(*format)),
                             format->write(outcome.dataprog, fileNameOf(outcome.imagePath)),
                             unwritten);
    }
    if (!m_traceNote.empty())
        std::fprintf(m_out, "%s: %s\n", kProgram, m_traceNote.c_str());
    if (findings)
        printFindings(m_out, outcome.sheetPath, *findings);
    for (const std::string& message : unwritten)
        showError(message, messages::kWriteCaption);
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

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

// The first extension in the format's list is the one written, so the order of that list matters
// and it must not be empty.
std::string writtenExtension(const FileFormat& format)
{
    return "." + std::string(format.extensions.front());
}

} // namespace

// Goes through programmerFormats() and writtenExtension() just as conversionEnded() does, so the
// programmer files named here and those written stay the same set.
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
    // Only drawProgress() sets m_lineOpen, so this prints nothing when progress is off, and a
    // second call adds no blank line.
    if (m_lineOpen) {
        std::fputc('\n', m_out);
        m_lineOpen = false;
    }
}

void ConsoleListener::showError(const std::string& message, const std::string& caption)
{
    showFileError(message, caption, FileError::None);
}

void ConsoleListener::showFileError(const std::string& message, const std::string&,
                                    FileError reason)
{
    // Nothing clears this again: one error makes failed() true for the rest of the listener's
    // life.
    m_failed = true;
    // The progress line has no newline of its own, so it is ended first; otherwise the error would
    // run on from it.
    resetProgress();
    printLine(jobErrorLine(message, m_sheetPath, reason), m_out);
    std::fflush(m_out);
}

std::string ConsoleListener::traceNoteLine(const TraceNote& note)
{
    // The reason is empty for FileError::None, and the parentheses then go with it; AccessDenied
    // gives " (accès refusé)".
    const std::string why = reasonText(note.reason, "la trace existante est en lecture seule");
    const std::string because = why.empty() ? std::string() : " (" + why + ")";
    std::string text;
    switch (note.problem) {
    case TraceProblem::CannotCreate:
        text = "impossible de créer la trace" + because + " ; la conversion continue sans elle";
        break;
    case TraceProblem::CannotWrite:
        text = "impossible d'écrire la trace" + because + " ; le fichier est resté tel qu'il était";
        break;
    case TraceProblem::WouldReplaceInput:
        text = "la trace remplacerait la feuille " + note.input + " ; elle n'est pas écrite";
        break;
    case TraceProblem::NotFlushed:
        text = "la nouvelle trace est en place, mais son dossier n'a pas pu être écrit sur le "
               "disque : elle pourrait ne pas survivre à une coupure de courant";
        break;
    }
    return noteLine(note.tracePath, 0, text);
}

void ConsoleListener::traceNotWritten(const TraceNote& note)
{
    // Kept rather than printed, so that it cannot break into the progress line; conversionEnded()
    // prints it. A second note replaces the first.
    m_traceNote = traceNoteLine(note);
}

void ConsoleListener::conversionEnded(const ConversionOutcome& outcome)
{
    resetProgress();
    m_imageWritten = outcome.imageWritten;
    // Findings only report: they never touch the image or the exit status,
    // but a sheet whose findings cannot be read is a failure told as such,
    // and the diagram is not drawn without the marks it owes them.
    const auto findings = findSheetFindings(outcome.sheetPath);
    // Only a sheet read whole has findings to miss: one that failed has said so.
    const bool findingsRead = (findings && !findings->readFailed) || !outcome.imageWritten;
    // A copy, because m_options.svg must still tell further down whether the diagram was asked
    // for, when its absence has to be explained.
    Options signalOptions = m_options;
    signalOptions.svg = m_options.svg && findingsRead;
    // Every file first: what is printed comes after, so a console that goes
    // away cannot leave a set of files half-written.
    UnwrittenFiles unwritten;
    if (outcome.imageWritten) {
        // With the image written, findingsRead can only be true because findings were read, so the
        // optional holds a value when it is dereferenced.
        unwritten = writeSignalFiles(signalOptions, outcome.dataprog,
                                     findingsRead ? &*findings : nullptr, outcome.imagePath);
        // A file that fails is gathered in the list and the loop goes on, so one failure does not
        // keep the next format from being written.
        for (const FileFormat* format : programmerFormats(m_options))
            writeBesideImage(withExtension(outcome.imagePath, writtenExtension(*format)),
                             format->write(outcome.dataprog, fileNameOf(outcome.imagePath)),
                             unwritten);
    }
    // Empty when no trace was passed over, and then nothing is printed.
    printLine(m_traceNote, m_out);
    if (findings)
        printFindings(m_out, outcome.sheetPath, *findings);
    // Reached only when the image was written, since findingsRead is true otherwise; the job then
    // counts as failed although imageWritten() is true.
    if (!findingsRead) {
        m_failed = true;
        printLine(consoleLine(outcome.sheetPath, "erreur de lecture du fichier : ses "
                                                 "avertissements n'ont pas pu être lus"),
                  m_out);
        if (m_options.svg)
            printLine(consoleLine(withExtension(outcome.imagePath, ".svg"),
                                  "impossible d'écrire le fichier : les avertissements qu'il "
                                  "marque n'ont pas pu être lus"),
                      m_out);
    }
    // Going through showFileError() also sets m_failed, so a missing companion file fails the job
    // even with its image in place.
    for (const UnwrittenFile& file : unwritten)
        showFileError(file.message, messages::kWriteCaption, file.reason);
}

void ConsoleListener::drawProgress()
{
    if (!m_showProgress)
        return;
    // The carriage return redraws the line over the previous one. The path is escaped here because
    // this text does not pass through consoleLine().
    std::fprintf(m_out, "\r%s: %lld/%lld", escapedControls(m_sheetPath).c_str(),
                 static_cast<long long>(m_position), static_cast<long long>(m_maximum));
    // With no newline at its end, the text could otherwise stay in the stream's buffer and the
    // progress would not be seen moving.
    std::fflush(m_out);
    m_lineOpen = true;
}

} // namespace vellaro::cli

// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleListener.h"
#include "ConsoleText.h"

#include "OutputClash.h"
#include "PathParts.h"
#include "TLecture.h"
#include "platform/FileIO.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace vellaro::cli {
namespace {

constexpr const char* kTracePath = "debug.txt";

/// An image this run has written, and the sheet it came from.
struct WrittenImage {
    std::string imagePath;
    std::string sheetPath;
};

/// The earlier sheet of this run whose image @p sheetPath would replace, if any:
/// the files of one run never overwrite one another.
const WrittenImage* earlierOwner(const std::string& sheetPath,
                                 const std::vector<WrittenImage>& written)
{
    const std::string imagePath = imagePathFor(sheetPath);
    for (const WrittenImage& image : written) {
        if (sameFile(image.imagePath, imagePath))
            return &image;
    }
    return nullptr;
}

/// Every file the run writes beside its sheets: each image and the files beside it.
std::vector<std::string> imageOutputs(const std::vector<std::string>& sheets,
                                      const std::vector<std::string>& companions)
{
    std::vector<std::string> outputs;
    for (const std::string& sheet : sheets) {
        const std::string image = imagePathFor(sheet);
        outputs.push_back(image);
        for (const std::string& extension : companions)
            outputs.push_back(withExtension(image, extension));
    }
    return outputs;
}

bool convert(const std::string& sheetPath, const Options& options, const JobSettings& runSettings,
             bool showProgress, std::vector<WrittenImage>& written)
{
    if (const WrittenImage* owner = earlierOwner(sheetPath, written)) {
        printLine(consoleLine(sheetPath, "son image " + imagePathFor(sheetPath) +
                                             " remplacerait celle de la feuille " +
                                             owner->sheetPath + " ; rien n'a été écrit"));
        return false;
    }
    auto listener = std::make_shared<ConsoleListener>(sheetPath, stderr, showProgress, options);
    // Nothing else runs meanwhile: the job's body runs here, with no thread to start.
    TLecture(sheetPath, listener, runSettings).runHere();
    if (listener->imageWritten())
        written.push_back({imagePathFor(sheetPath), sheetPath});
    return !listener->failed();
}

} // namespace

int runConversions(const Options& options)
{
    // One run is one whole: no file it writes may be any file it reads, and
    // that is settled for all its sheets before the first is converted.
    const std::vector<std::string> sheets = distinctFiles(options.files);
    JobSettings settings;
    settings.linePause = {};
    settings.imageCompanions = ConsoleListener::companionExtensions(options);
    settings.tracePath = kTracePath;
    settings.otherInputs = sheets;
    if (const std::optional<OutputClash> clash =
            findOutputClash(imageOutputs(sheets, settings.imageCompanions), sheets)) {
        printLine(jobErrorLine(outputClashMessage(*clash), clash->input));
        return kFailure;
    }
    // A trace that would be one of the sheets is left out of the whole run, once.
    if (const std::optional<OutputClash> clash = findOutputClash({kTracePath}, sheets)) {
        printLine(ConsoleListener::traceNoteLine(
            {kTracePath, TraceProblem::WouldReplaceInput, clash->input}));
        settings.tracePath.clear();
    }

    const bool showProgress = isatty(fileno(stderr)) != 0;
    bool allConverted = true;
    std::vector<WrittenImage> written;
    for (const std::string& sheet : sheets)
        allConverted = convert(sheet, options, settings, showProgress, written) && allConverted;
    return allConverted ? kSuccess : kFailure;
}

} // namespace vellaro::cli

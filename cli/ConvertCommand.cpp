// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleListener.h"
#include "ConsoleText.h"

#include "PathParts.h"
#include "TLecture.h"
#include "platform/FileIO.h"

#include <cstdio>
#include <memory>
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
        if (sameFile(image.imagePath, imagePath) && !sameFile(image.sheetPath, sheetPath))
            return &image;
    }
    return nullptr;
}

bool convert(const std::string& sheetPath, const Options& options, bool showProgress,
             std::vector<WrittenImage>& written)
{
    if (const WrittenImage* owner = earlierOwner(sheetPath, written)) {
        std::fputs(consoleLine(sheetPath, "son image " + imagePathFor(sheetPath) +
                                              " remplacerait celle de la feuille " +
                                              owner->sheetPath + " ; rien n'a été écrit")
                       .c_str(),
                   stderr);
        return false;
    }
    auto listener = std::make_shared<ConsoleListener>(sheetPath, stderr, showProgress, options);
    JobSettings settings;
    settings.linePause = {};
    settings.imageCompanions = ConsoleListener::companionExtensions(options);
    auto* job = new TLecture(sheetPath, listener, std::move(settings));
    job->resume();
    job->waitFor();
    delete job;
    if (listener->imageWritten())
        written.push_back({imagePathFor(sheetPath), sheetPath});
    return !listener->failed();
}

} // namespace

int runConversions(const Options& options)
{
    const bool showProgress = isatty(fileno(stderr)) != 0;
    bool allConverted = true;
    std::vector<WrittenImage> written;
    for (const auto& sheet : options.files)
        allConverted = convert(sheet, options, showProgress, written) && allConverted;
    return allConverted ? kSuccess : kFailure;
}

} // namespace vellaro::cli

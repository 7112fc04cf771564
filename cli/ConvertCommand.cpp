#include "Commands.h"
#include "ConsoleListener.h"

#include "TLecture.h"

#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace vellaro::cli {
namespace {

bool convert(const std::string& sheetPath, const Options& options, bool showProgress)
{
    auto listener = std::make_shared<ConsoleListener>(sheetPath, stderr, showProgress, options);
    JobSettings settings;
    settings.linePause = {};
    settings.imageCompanions = ConsoleListener::companionExtensions(options);
    auto* job = new TLecture(sheetPath, listener, std::move(settings));
    job->resume();
    job->waitFor();
    delete job;
    return !listener->failed();
}

} // namespace

int runConversions(const Options& options)
{
    const bool showProgress = isatty(fileno(stderr)) != 0;
    bool allConverted = true;
    for (const auto& sheet : options.files)
        allConverted = convert(sheet, options, showProgress) && allConverted;
    return allConverted ? kSuccess : kFailure;
}

} // namespace vellaro::cli

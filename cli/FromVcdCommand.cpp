// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleText.h"

#include "CaptureImport.h"
#include "ImageDecoder.h"
#include "platform/FileIO.h"

#include <cstdio>
#include <memory>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vellaro::cli {
int runFromVcd(const Options& options)
{
    const std::string& capturePath = options.files[0];
    const std::unique_ptr<ByteSource> source = openSheetFile(capturePath);
    if (!source) {
        std::fputs(consoleLine(capturePath, cannotOpen(capturePath)).c_str(), stderr);
        return kUsageOrInputError;
    }
    CaptureSettings settings;
    if (options.stepTimeGiven)
        settings.stepTime = options.stepTime.femtoseconds;
    settings.start = options.start;
    settings.map = options.map;
    const CaptureResult result = importCapture(*source, settings);
    if (!result.capture) {
        const VcdError& error = result.error;
        if (error.line > 0)
            std::fprintf(stderr, "%s: %s:%llu: %s\n", kProgram, capturePath.c_str(),
                         static_cast<unsigned long long>(error.line), error.message.c_str());
        else
            std::fprintf(stderr, "%s: %s: %s%s\n", kProgram, capturePath.c_str(),
                         result.mapRefused ? "--map : " : "", error.message.c_str());
        return kUsageOrInputError;
    }
    const CaptureImport& capture = *result.capture;
    const DecodedSheet sheet = decodeImage(capture.image);
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // the sheet's CR LF as they are
#endif
    if (std::fwrite(sheet.text.data(), 1, sheet.text.size(), stdout) != sheet.text.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: impossible d'écrire la feuille sur la sortie standard\n",
                     kProgram);
        return kUsageOrInputError;
    }

    const std::string prefix = std::string(kProgram) + ": " + capturePath + ": ";
    std::string report = prefix + "un pas toutes les " + formatDuration(capture.stepTime) +
                         " à partir de " + formatDuration(capture.start) + " ; " +
                         mappingSummary(capture.mapping, "--map") + " :\n";
    for (const std::string& line : capture.mappingLines)
        report += "  " + line + "\n";
    for (const std::string& note : capture.notes)
        report += prefix + "note : " + note + "\n";
    report += decodingReport(capturePath, sheet);
    std::fputs(report.c_str(), stderr);
    return sheet.unproducible.empty() ? kSuccess : kFailure;
}

} // namespace vellaro::cli

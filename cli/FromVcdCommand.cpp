// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleText.h"

#include "CaptureImport.h"
#include "ImageDecoder.h"
#include "platform/FileIO.h"

#include <cstdio>
#include <memory>
#include <string>

namespace vellaro::cli {
// Rebuilds a sheet from a recorded waveform: importCapture() samples the capture into an image,
// and decodeImage() finds the sheet nearest to it. The sheet goes to standard output first, then
// one report on standard error tells the timing, the mapping, the notes and the cells no sheet can
// give.
int runFromVcd(const Options& options)
{
    const std::string& capturePath = options.files[0];
    const std::unique_ptr<ByteSource> source = openInput(capturePath);
    if (!source)
        return kUsageOrInputError;
    CaptureSettings settings;
    // Without --step-time the setting keeps its own default, which leaves the choice of a step to
    // the import.
    if (options.stepTimeGiven)
        settings.stepTime = options.stepTime.femtoseconds;
    settings.start = options.start;
    settings.map = options.map;
    const CaptureResult result = importCapture(*source, settings);
    if (!result.capture) {
        const VcdError& error = result.error;
        if (error.line > 0)
            printLine(consoleLine(capturePath + ":" + std::to_string(error.line), error.message));
        else
            printLine(
                consoleLine(capturePath, (result.mapRefused ? "--map : " : "") + error.message));
        return kUsageOrInputError;
    }
    const CaptureImport& capture = *result.capture;
    const DecodedSheet sheet = decodeImage(capture.image);
    if (!writeSheetToStandardOutput(sheet.text))
        return kUsageOrInputError;

    std::string report = consoleLine(capturePath, timingSummary(capture) + " ; " +
                                                      mappingSummary(capture.mapping, "--map") +
                                                      " :");
    // These lines may carry text from the capture, so they are escaped before their newline is
    // added.
    for (const std::string& line : capture.mappingLines)
        report += "  " + escapedControls(line) + "\n";
    for (const std::string& note : capture.notes)
        report += noteLine(capturePath, 0, note);
    report += decodingReport(capturePath, sheet);
    printLine(report);
    return sheet.unproducible.empty() ? kSuccess : kFailure;
}

} // namespace vellaro::cli

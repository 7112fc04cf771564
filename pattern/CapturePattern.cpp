// SPDX-License-Identifier: MIT
#include "CapturePattern.h"

#include "ImageDecoder.h"
#include "platform/FileIO.h"

#include <memory>

namespace vellaro {
// Samples the capture into an image, has decodeImage find the nearest sheet, then puts that
// sheet's cells and its distance into a new pattern with a French note. Each failure returns early
// with an error and no pattern.
OpenResult importCapturePattern(const std::string& path, const CaptureSettings& settings,
                                const ReadingProgress& progress)
{
    OpenResult result;
    const std::unique_ptr<ByteSource> source = openSheetFile(path);
    if (!source) {
        result.error = "Impossible d'ouvrir la capture " + path;
        return result;
    }
    const CaptureResult capture = importCapture(*source, settings, readingOf(*source, progress));
    // Must come before the general failure below, which would also match and put the path in front
    // of a message about the mapping.
    if (!capture.capture && capture.mapRefused) {
        result.error = "Correspondance : " + capture.error.message;
        return result;
    }
    if (!capture.capture) {
        result.error = path +
                       (capture.error.line > 0 ? ":" + std::to_string(capture.error.line) : "") +
                       " : " + capture.error.message;
        return result;
    }
    const DecodedSheet decoded = decodeImage(capture.capture->image);
    OpenedPattern pattern = newPattern();
    pattern.cells = decoded.cells;
    pattern.differingBits = decoded.differingBits;
    pattern.differingCells = decoded.differingCells;
    std::string note = "Capture importée : " + timingSummary(*capture.capture) + ", " +
                       mappingSummary(capture.capture->mapping, "la correspondance");
    for (const std::string& line : capture.capture->notes)
        note += " ; " + line;
    note += ".";
    // At zero the sheet gives the image exactly and the note ends here. Each count chooses its own
    // plural, as in "3 bits sur 1 case."
    if (decoded.differingBits > 0)
        note += " Aucune feuille ne donne ces niveaux ; la plus proche en diffère de " +
                std::to_string(decoded.differingBits) +
                (decoded.differingBits > 1 ? " bits sur " : " bit sur ") +
                std::to_string(decoded.differingCells) +
                (decoded.differingCells > 1 ? " cases." : " case.");
    pattern.note = std::move(note);
    result.pattern = std::move(pattern);
    return result;
}

} // namespace vellaro

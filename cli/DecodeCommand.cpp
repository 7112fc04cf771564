// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleText.h"

#include "DumpReader.h"
#include "ImageDecoder.h"
#include "OutputClash.h"
#include "PathParts.h"
#include "SignalFiles.h"
#include "Words.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vellaro::cli {

// Turns a dump of the chip back into the nearest sheet, which goes to standard output while every
// explanation goes through printLine() to standard error. runDecode() reads the dump, writes the
// signal files asked for beside it, then decodes. decodingReport() words what the sheet fails to
// reproduce, a line for each such cell and then the total, and returns an empty string when there
// is nothing to tell.
std::string decodingReport(const std::string& path, const DecodedSheet& sheet)
{
    std::string report;
    char line[256];
    for (const UnproducibleCell& cell : sheet.unproducible) {
        std::snprintf(line, sizeof line,
                      ", adresse 0x%04X : la feuille la plus proche donne 0x%02X au lieu de 0x%02X",
                      cell.address, cell.written, cell.byte);
        report += consoleLine(path, words::cellInSentence(cell.page, cell.step) + line);
    }
    if (sheet.differingBits > 0) {
        std::snprintf(line, sizeof line,
                      "aucune feuille ne donne cette image ; la plus proche en diffère de %d "
                      "bit%s sur %d case%s",
                      sheet.differingBits, sheet.differingBits > 1 ? "s" : "", sheet.differingCells,
                      sheet.differingCells > 1 ? "s" : "");
        report += consoleLine(path, line);
    }
    return report;
}

int runDecode(const Options& options)
{
    // The option table gives --decode exactly one file, so parseOptions() has already made sure
    // that index 0 exists.
    const std::string& imagePath = options.files[0];
    const std::optional<DumpResult> dump = readDumpNamed(imagePath, options.dumpFormat);
    if (!dump)
        return kUsageOrInputError;
    if (dump->dump->larger())
        printLargerDumpNote(imagePath, *dump->dump, DumpUse::Decode);
    // What the chip plays, for the waveform viewers, beside the image; never over it.
    std::vector<std::string> outputs;
    for (const std::string& extension : signalFileExtensions(options))
        outputs.push_back(withExtension(imagePath, extension));
    // This comes before writeSignalFiles(), so a clash leaves the disk untouched.
    if (const std::optional<OutputClash> clash = findOutputClash(outputs, {imagePath})) {
        printLine(jobErrorLine(outputClashMessage(*clash), imagePath));
        return kFailure;
    }
    const UnwrittenFiles unwritten =
        writeSignalFiles(options, dump->dump->bytes, nullptr, imagePath);
    // A signal file that could not be written does not stop the decoding: the sheet still goes
    // out, and only the exit status at the end tells of the failure.
    for (const UnwrittenFile& file : unwritten)
        printLine(jobErrorLine(file.message, imagePath, file.reason));
    const DecodedSheet sheet = decodeImage(dump->dump->bytes);
    if (!writeSheetToStandardOutput(sheet.text))
        return kUsageOrInputError;
    printLine(decodingReport(imagePath, sheet));
    return sheet.unproducible.empty() && unwritten.empty() ? kSuccess : kFailure;
}

} // namespace vellaro::cli

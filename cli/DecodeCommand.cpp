// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleText.h"

#include "DumpReader.h"
#include "ImageDecoder.h"
#include "OutputClash.h"
#include "PathParts.h"
#include "SignalFiles.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vellaro::cli {

std::string decodingReport(const std::string& path, const DecodedSheet& sheet)
{
    std::string report;
    char line[256];
    for (const UnproducibleCell& cell : sheet.unproducible) {
        std::snprintf(line, sizeof line,
                      ": page %d, pas %d, adresse 0x%04X : la feuille la plus proche donne 0x%02X "
                      "au lieu de 0x%02X\n",
                      cell.page, cell.step, cell.address, cell.written, cell.byte);
        report += std::string(kProgram) + ": " + path + line;
    }
    if (sheet.differingBits > 0) {
        std::snprintf(line, sizeof line,
                      ": aucune feuille ne donne cette image ; la plus proche en diffère de %d "
                      "bit%s sur %d case%s\n",
                      sheet.differingBits, sheet.differingBits > 1 ? "s" : "",
                      sheet.differingCells, sheet.differingCells > 1 ? "s" : "");
        report += std::string(kProgram) + ": " + path + line;
    }
    return report;
}

int runDecode(const Options& options)
{
    const std::string& imagePath = options.files[0];
    const DumpResult dump = readDumpFile(imagePath, options.dumpFormat);
    printDumpNotes(imagePath, dump);
    if (!dump.dump) {
        printDumpError(imagePath, dump.errorLine, dump.error);
        return kUsageOrInputError;
    }
    if (dump.dump->larger())
        printLargerDumpNote(imagePath, *dump.dump, DumpUse::Decode);
    // What the chip plays, for the waveform viewers, beside the image; never over it.
    std::vector<std::string> outputs;
    for (const std::string& extension : signalFileExtensions(options))
        outputs.push_back(withExtension(imagePath, extension));
    if (const std::optional<OutputClash> clash = findOutputClash(outputs, {imagePath})) {
        std::fputs(jobErrorLine(outputClashMessage(*clash), imagePath).c_str(), stderr);
        return kFailure;
    }
    const UnwrittenFiles unwritten =
        writeSignalFiles(options, dump.dump->bytes, nullptr, imagePath);
    for (const std::string& message : unwritten)
        std::fputs(jobErrorLine(message, imagePath).c_str(), stderr);
    const DecodedSheet sheet = decodeImage(dump.dump->bytes);
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // the sheet's CR LF as they are
#endif
    if (std::fwrite(sheet.text.data(), 1, sheet.text.size(), stdout) != sheet.text.size() ||
        std::fflush(stdout) != 0) {
        std::fputs(consoleLine("impossible d'écrire la feuille sur la sortie standard").c_str(),
                   stderr);
        return kUsageOrInputError;
    }
    std::fputs(decodingReport(imagePath, sheet).c_str(), stderr);
    return sheet.unproducible.empty() && unwritten.empty() ? kSuccess : kFailure;
}

} // namespace vellaro::cli

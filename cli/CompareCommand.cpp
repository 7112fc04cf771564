// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleText.h"

#include "DumpReader.h"
#include "ImageComparison.h"
#include "SheetImage.h"
#include "platform/FileIO.h"

#include <cstdio>

namespace vellaro::cli {

void printDumpError(const std::string& path, std::uint64_t line, const std::string& message)
{
    // A dump that does not open says why, as a sheet does.
    const bool notOpened = line == 0 && message.starts_with("impossible d'ouvrir");
    const std::string text = notOpened ? cannotOpen(path) : message;
    const std::string place = line > 0 ? path + ":" + std::to_string(line) : path;
    std::fputs(consoleLine(place, text).c_str(), stderr);
}

void printDumpNotes(const std::string& path, const DumpResult& result)
{
    for (const DumpNote& note : result.notes)
        printDumpError(path, note.line, "note : " + note.text);
}

void printLargerDumpNote(const std::string& path, const Dump& dump, DumpUse use)
{
    const bool compared = use == DumpUse::Compare;
    char text[160];
    if (dump.format == DumpFormat::Binary)
        std::snprintf(text, sizeof text, "il contient %llu octets ; seuls les 4096 premiers sont %s",
                      static_cast<unsigned long long>(dump.extent),
                      compared ? "comparés" : "décodés");
    else
        std::snprintf(text, sizeof text,
                      "il donne des octets jusqu'à l'adresse 0x%llX ; seules les adresses 0 à "
                      "4095 sont %s",
                      static_cast<unsigned long long>(dump.extent - 1),
                      compared ? "comparées" : "décodées");
    std::fputs(consoleLine(path, text).c_str(), stderr);
}

int runCompare(const Options& options)
{
    const std::string& sheetPath = options.files[0];
    const std::string& dumpPath = options.files[1];
    const std::unique_ptr<ByteSource> sheet = openSheetFile(sheetPath);
    if (!sheet) {
        std::fputs(consoleLine(sheetPath, cannotOpen(sheetPath)).c_str(), stderr);
        return kUsageOrInputError;
    }
    const std::optional<Image> expected = imageOfSheet(*sheet);
    if (!expected) {
        std::fputs(consoleLine(sheetPath, "erreur de lecture du fichier").c_str(), stderr);
        return kUsageOrInputError;
    }
    const DumpResult dump = readDumpFile(dumpPath, options.dumpFormat);
    printDumpNotes(dumpPath, dump);
    if (!dump.dump) {
        printDumpError(dumpPath, dump.errorLine, dump.error);
        return kUsageOrInputError;
    }
    if (dump.dump->larger())
        printLargerDumpNote(dumpPath, *dump.dump, DumpUse::Compare);

    const std::vector<CellDifference> differences = compareImages(*expected, dump.dump->bytes);
    for (const CellDifference& difference : differences)
        std::printf("%s\n", describeDifference(difference).c_str());
    // A report cut short (a full disk, a closed pipe) must not pass for a whole one.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: impossible d'écrire le rapport sur la sortie standard\n",
                     kProgram);
        return kUsageOrInputError;
    }
    if (differences.empty()) {
        std::fputs(consoleLine(dumpPath, std::string("contient l'image de ") + sheetPath + " (" +
                                             dumpFormatName(dump.dump->format) + ")")
                       .c_str(),
                   stderr);
        return kSuccess;
    }
    const std::size_t count = differences.size();
    std::fputs(consoleLine(dumpPath, std::to_string(count) + (count > 1 ? " cases" : " case") +
                                         " sur 4096 " + (count > 1 ? "diffèrent" : "diffère") +
                                         " de l'image de " + sheetPath)
                   .c_str(),
               stderr);
    return kFailure;
}

} // namespace vellaro::cli

// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleText.h"

#include "DumpReader.h"
#include "ImageComparison.h"
#include "SheetImage.h"
#include "platform/FileIO.h"

#include <cstdio>

namespace vellaro::cli {
namespace {

// Compares the image a sheet gives with a dump, cell by cell, and holds the dump reading and the
// notes that go with it. runCompare() takes the sheet first, then the dump through
// readDumpNamed(), and compares only once both are read; a failure on the way is told where it
// happens and ends the run with kUsageOrInputError. The differences go to standard output as the
// report, while the notes, errors and closing summary go through printLine().
void printDumpError(const std::string& path, std::uint64_t line, const std::string& message)
{
    const std::string place = line > 0 ? path + ":" + std::to_string(line) : path;
    printLine(consoleLine(place, message));
}

void printDumpNotes(const std::string& path, const DumpResult& result)
{
    for (const DumpNote& note : result.notes)
        printLine(noteLine(path, note.line, note.text));
}

} // namespace

std::optional<DumpResult> readDumpNamed(const std::string& path, DumpFormatChoice choice)
{
    const std::unique_ptr<ByteSource> source = openInput(path);
    if (!source)
        return std::nullopt;
    DumpResult dump = readDump(*source, choice, path);
    // Printed before the test for a dump, so the notes of one that could not be read are told too,
    // ahead of its error.
    printDumpNotes(path, dump);
    if (!dump.dump) {
        printDumpError(path, dump.errorLine, dump.error);
        return std::nullopt;
    }
    return dump;
}

void printLargerDumpNote(const std::string& path, const Dump& dump, DumpUse use)
{
    const bool compared = use == DumpUse::Compare;
    char text[160];
    // For the other formats the extent is one past the last address, hence the minus one: an
    // extent of 0x1800 is told as 0x17FF.
    if (dump.format == DumpFormat::Binary)
        std::snprintf(
            text, sizeof text, "il contient %llu octets ; seuls les 4096 premiers sont %s",
            static_cast<unsigned long long>(dump.extent), compared ? "comparés" : "décodés");
    else
        std::snprintf(text, sizeof text,
                      "il donne des octets jusqu'à l'adresse 0x%llX ; seules les adresses 0 à "
                      "4095 sont %s",
                      static_cast<unsigned long long>(dump.extent - 1),
                      compared ? "comparées" : "décodées");
    printLine(noteLine(path, 0, text));
}

int runCompare(const Options& options)
{
    const std::string& sheetPath = options.files[0];
    const std::string& dumpPath = options.files[1];
    const std::unique_ptr<ByteSource> sheet = openInput(sheetPath);
    if (!sheet)
        return kUsageOrInputError;
    const std::optional<Image> expected = imageOfSheet(*sheet);
    if (!expected) {
        printLine(consoleLine(sheetPath, "erreur de lecture du fichier"));
        return kUsageOrInputError;
    }
    const std::optional<DumpResult> dump = readDumpNamed(dumpPath, options.dumpFormat);
    if (!dump)
        return kUsageOrInputError;
    if (dump->dump->larger())
        printLargerDumpNote(dumpPath, *dump->dump, DumpUse::Compare);

    const std::vector<CellDifference> differences = compareImages(*expected, dump->dump->bytes);
    std::string report;
    for (const CellDifference& difference : differences)
        report += describeDifference(difference) + "\n";
    // A report that cannot be written gives kUsageOrInputError whether or not cells differ, so
    // kFailure is returned only after the differences were written out.
    if (!writeToStandardOutput(report, "le rapport"))
        return kUsageOrInputError;
    if (differences.empty()) {
        printLine(consoleLine(dumpPath, std::string("contient l'image de ") + sheetPath + " (" +
                                            dumpFormatName(dump->dump->format) + ")"));
        return kSuccess;
    }
    const std::size_t count = differences.size();
    // The noun and the verb agree with the count: 1 gives "1 case sur 4096 diffère", 3 gives "3
    // cases sur 4096 diffèrent".
    printLine(consoleLine(dumpPath, std::to_string(count) + (count > 1 ? " cases" : " case") +
                                        " sur 4096 " + (count > 1 ? "diffèrent" : "diffère") +
                                        " de l'image de " + sheetPath));
    return kFailure;
}

} // namespace vellaro::cli

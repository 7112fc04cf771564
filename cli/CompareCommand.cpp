#include "Commands.h"

#include "DumpReader.h"
#include "ImageComparison.h"
#include "Messages.h"
#include "SheetImage.h"
#include "platform/FileIO.h"

#include <cstdio>

namespace vellaro::cli {

void printDumpError(const std::string& path, std::uint64_t line, const std::string& message)
{
    if (line > 0)
        std::fprintf(stderr, "%s: %s:%llu: %s\n", kProgram, path.c_str(),
                     static_cast<unsigned long long>(line), message.c_str());
    else
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(), message.c_str());
}

void printDumpNotes(const std::string& path, const DumpResult& result)
{
    for (const DumpNote& note : result.notes)
        printDumpError(path, note.line, "note : " + note.text);
}

void printLargerDumpNote(const std::string& path, const Dump& dump, const char* use)
{
    const auto extent = static_cast<unsigned long long>(dump.extent);
    if (dump.format == DumpFormat::Binary)
        std::fprintf(stderr, "%s: note: it holds %llu bytes; only the first 4096 are %s\n",
                     path.c_str(), extent, use);
    else
        std::fprintf(stderr,
                     "%s: note: it gives bytes up to address 0x%llX; only addresses 0 to 4095 "
                     "are %s\n",
                     path.c_str(), extent - 1, use);
}

int runCompare(const Options& options)
{
    const std::string& sheetPath = options.files[0];
    const std::string& dumpPath = options.files[1];
    const std::unique_ptr<ByteSource> sheet = openSheetFile(sheetPath);
    if (!sheet) {
        std::fprintf(stderr, "%s: %s%s\n", kProgram, messages::kCannotOpenSheet, sheetPath.c_str());
        return kUsageOrInputError;
    }
    const std::optional<Image> expected = imageOfSheet(*sheet);
    if (!expected) {
        std::fprintf(stderr, "%s: %s%s\n", kProgram, messages::kCannotReadSheet, sheetPath.c_str());
        return kUsageOrInputError;
    }
    const DumpResult dump = readDumpFile(dumpPath, options.dumpFormat);
    printDumpNotes(dumpPath, dump);
    if (!dump.dump) {
        printDumpError(dumpPath, dump.errorLine, dump.error);
        return kUsageOrInputError;
    }
    if (dump.dump->larger())
        printLargerDumpNote(dumpPath, *dump.dump, "compared");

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
        std::fprintf(stderr, "%s: %s (%s) holds the image of %s\n", kProgram, dumpPath.c_str(),
                     dumpFormatName(dump.dump->format), sheetPath.c_str());
        return kSuccess;
    }
    std::fprintf(stderr, "%s: %zu of 4096 cells of %s differ from %s\n", kProgram,
                 differences.size(), dumpPath.c_str(), sheetPath.c_str());
    return kFailure;
}

} // namespace vellaro::cli

// SPDX-License-Identifier: MIT
#include "PatternFile.h"

#include "DumpReader.h"
#include "ImageDecoder.h"
#include "MemorySource.h"
#include "Messages.h"
#include "Pattern.h"
#include "SheetImage.h"
#include "SheetReader.h"
#include "SheetText.h"
#include "WholeFile.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <system_error>

namespace vellaro {
namespace {

/// Whether the file at @p path holds exactly @p text, read no further than needed.
bool fileHolds(const std::string& path, const std::string& text)
{
    const std::unique_ptr<ByteSource> file = openSheetFile(path);
    if (!file)
        return false;
    // One byte more than the text shows up a longer file without reading all of it: for 10 bytes
    // of text and a file of 12, the loop stops at 11 and the sizes differ.
    std::string bytes(text.size() + 1, '\0');
    std::size_t size = 0;
    // A read may return fewer bytes than asked for, so it is repeated until the buffer is full. An
    // error ends the loop just as the end of the file does.
    while (size < bytes.size()) {
        const long long count = file->read(bytes.data() + size, bytes.size() - size);
        if (count <= 0)
            break;
        size += static_cast<std::size_t>(count);
    }
    return size == text.size() && bytes.compare(0, size, text) == 0;
}

} // namespace

OpenedPattern newPattern()
{
    OpenedPattern pattern;
    pattern.header = defaultSheetHeader();
    return pattern;
}

bool isImagePath(const std::string& path)
{
    return dumpFormatOfName(path).has_value();
}

OpenResult openPatternFile(const std::string& path)
{
    return isImagePath(path) ? openDumpPattern(path) : openSheetPattern(path);
}

// The file is opened for its cells, then gone through again for its findings and for the
// comparison with its saved form. Only a failure of the first pass is an error.
OpenResult openSheetPattern(const std::string& path)
{
    OpenResult result;
    const std::unique_ptr<ByteSource> sheet = openSheetFile(path);
    if (!sheet) {
        result.error = messages::kCannotOpenSheet + path;
        return result;
    }
    const std::optional<SheetCells> read = readSheetCells(*sheet);
    if (!read) {
        result.error = messages::kCannotReadSheet + path;
        return result;
    }
    OpenedPattern pattern;
    pattern.origin = PatternOrigin::Sheet;
    pattern.path = path;
    pattern.header = read->hasHeader ? read->header : defaultSheetHeader();
    // Values past 127 are kept as read here; patternSheetText() and the Pattern constructor reduce
    // them.
    pattern.cells = read->data;
    if (std::optional<SheetFindings> findings = findSheetFindings(path))
        pattern.findings = std::move(*findings);
    // The comparison is byte for byte with what saving would write, so a cell of 200, saved as 72,
    // is enough to bring up the note. So is a file that cannot be opened again.
    if (!fileHolds(path, patternSheetText(pattern.header, pattern.cells)))
        pattern.note = "Cette feuille est lue comme la transformation la lit ; l'enregistrer "
                       "l'écrit sous sa forme simple : 16 nombres de 0 à 127 ou « * » par ligne.";
    result.pattern = std::move(pattern);
    return result;
}

// The bytes go through the decoder, which gives the text of a sheet, and that text through the
// same reader as a sheet file, so both origins produce their cells in one way.
OpenResult openDumpPattern(const std::string& path)
{
    OpenResult result;
    const DumpResult dump = readDumpFile(path);
    if (!dump.dump) {
        // The line number is added only when the reader gives one, as in "path:12 : reason".
        result.error = path + (dump.errorLine > 0 ? ":" + std::to_string(dump.errorLine) : "") +
                       " : " + dump.error;
        return result;
    }
    const DecodedSheet decoded = decodeImage(dump.dump->bytes);
    MemorySource text(decoded.text);
    const std::optional<SheetCells> read = readSheetCells(text);
    OpenedPattern pattern;
    pattern.origin = PatternOrigin::Dump;
    pattern.path = path;
    pattern.header = defaultSheetHeader();
    // Should the decoded text not be readable, the pattern opens with every cell 0 instead of
    // failing.
    pattern.cells = read ? read->data : StepTable{};

    pattern.differingBits = decoded.differingBits;
    pattern.differingCells = decoded.differingCells;
    pattern.note = pattern.differingCells == 0
                       ? std::string("Image lue (") + dumpFormatName(dump.dump->format) +
                             ") : la feuille la plus proche en redonne chaque octet."
                       : std::string("Image lue (") + dumpFormatName(dump.dump->format) +
                             ") : aucune feuille ne la redonne exactement ; la plus proche en "
                             "diffère de " +
                             std::to_string(pattern.differingBits) + " bit(s) sur " +
                             std::to_string(pattern.differingCells) + " octet(s).";
    // This is appended after either form of the note, so it must come once the note is set. The
    // 4096 bytes are the 16 pages of 256 steps.
    if (dump.dump->larger())
        pattern.note += " Seuls ses 4096 premiers octets sont pris.";
    result.pattern = std::move(pattern);
    return result;
}

std::string patternSheetText(const std::string& header, const StepTable& cells)
{
    StepTable plain;
    // Cells may be passed straight from an opened sheet: values 128 to 254 are reduced here, and
    // holds go through unchanged.
    for (int page = 0; page < kPages; ++page)
        for (int step = 0; step < kSteps; ++step)
            plain[page][step] = editorCell(cells[page][step]);
    return sheetText(header, plain);
}

std::vector<Finding> patternSheetFindings(const std::string& header, const StepTable& cells)
{
    // The findings are those of the text that would be saved, so they can differ from the ones
    // found in the file when it was opened.
    MemorySource sheet(patternSheetText(header, cells));
    return findSheetFindings(sheet, SheetFindings::kListAll).listed;
}

std::optional<std::string> saveRefusal(const std::string& path,
                                       const std::vector<std::string>& filesInUse)
{
    if (isImagePath(path))
        return "Une feuille ne s'enregistre pas sous le nom d'une image : " + path;
    for (const std::string& inUse : filesInUse) {
        // Empty names are skipped because a pattern that came from no file has an empty path.
        if (!inUse.empty() && sameFile(path, inUse))
            return "Ce fichier est en cours d'utilisation et n'est pas remplacé : " + path;
    }
    return std::nullopt;
}

std::optional<std::string> savePatternSheet(const std::string& path, const std::string& header,
                                            const StepTable& cells,
                                            const std::vector<std::string>& filesInUse)
{
    // The refusal comes before any writing, so a refused path is left untouched. A returned string
    // means failure and std::nullopt success, the reverse of a boolean result.
    if (std::optional<std::string> refusal = saveRefusal(path, filesInUse))
        return refusal;
    if (!writeWholeFile(path, patternSheetText(header, cells)))
        return "Impossible d'enregistrer le fichier " + path;
    return std::nullopt;
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "SheetImage.h"

#include "DebugTrace.h"
#include "ImageBuilder.h"
#include "SheetReader.h"

namespace vellaro {

// Takes two passes over the sheet through one LineReader, the first counting reads and the second
// filling the table, and gives cells only when both finish; imageOfSheet passes them on to
// imageOfTable, which builds into a zeroed image.
std::optional<SheetCells> readSheetCells(ByteSource& sheet)
{
    DebugTrace noTrace; // never opened: every record is skipped
    LineReader reader(sheet);
    std::int64_t count = 0;
    if (countReads(reader, count) != PassResult::Done)
        return std::nullopt;
    LineBuffer line;
    SheetCells cells;
    const PassResult read = readRows(reader, line, cells.data, noTrace, [&](int n) {
        if (n == 1) {
            std::size_t length = line.length;
            // A header may come without a line feed, so the last character is checked before it is
            // cut; testing the length first keeps the index from going below zero.
            if (length > 0 && line.text[length - 1] == '\n')
                --length;
            cells.header.assign(line.text.data(), length);
            cells.hasHeader = true;
        }
        return true;
    });
    if (read != PassResult::Done)
        return std::nullopt;
    return cells;
}

Image imageOfTable(const StepTable& data)
{
    DebugTrace noTrace;
    Image dataprog{};
    buildImage(data, dataprog, noTrace);
    return dataprog;
}

std::optional<Image> imageOfSheet(ByteSource& sheet)
{
    const std::optional<SheetCells> cells = readSheetCells(sheet);
    if (!cells)
        return std::nullopt;
    return imageOfTable(cells->data);
}

} // namespace vellaro

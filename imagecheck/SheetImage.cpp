#include "SheetImage.h"

#include "DebugTrace.h"
#include "ImageBuilder.h"
#include "SheetReader.h"

namespace vellaro {
namespace {
// Reads 2 to 257 are rows 0 to 255; read 258 ends the reading pass.
constexpr int kLastDataRead = kSteps + 1;
} // namespace

std::optional<SheetCells> readSheetCells(ByteSource& sheet)
{
    DebugTrace noTrace; // never opened: every record is skipped
    LineReader reader(sheet);
    LineBuffer line;
    SheetCells cells;
    for (int n = 1; n <= kLastDataRead; ++n) {
        const LineReader::Result result = reader.readLine(line);
        if (result == LineReader::Result::Error)
            return std::nullopt;
        if (result == LineReader::Result::End)
            break;
        if (n >= 2) {
            parseDataLine(line.text.data(), n, n - 2, cells.data, noTrace);
            continue;
        }
        std::size_t length = line.length;
        if (length > 0 && line.text[length - 1] == '\n')
            --length;
        cells.header.assign(line.text.data(), length);
        cells.hasHeader = true;
    }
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

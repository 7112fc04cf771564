#include "SheetImage.h"

#include "DebugTrace.h"
#include "ImageBuilder.h"
#include "SheetReader.h"

namespace vellaro {
namespace {
// Reads 2 to 257 are rows 0 to 255; read 258 ends the reading pass.
constexpr int kLastDataRead = kSteps + 1;
} // namespace

std::optional<Image> imageOfSheet(ByteSource& sheet)
{
    DebugTrace noTrace; // never opened: every record is skipped
    LineReader reader(sheet);
    LineBuffer line;
    StepTable data{};
    for (int n = 1; n <= kLastDataRead; ++n) {
        const LineReader::Result result = reader.readLine(line);
        if (result == LineReader::Result::Error)
            return std::nullopt;
        if (result == LineReader::Result::End)
            break;
        if (n >= 2)
            parseDataLine(line.text.data(), n, n - 2, data, noTrace);
    }
    Image dataprog{};
    buildImage(data, dataprog, noTrace);
    return dataprog;
}

} // namespace vellaro

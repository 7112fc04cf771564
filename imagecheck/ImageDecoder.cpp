#include "ImageDecoder.h"

#include "ImageBuilder.h"

#include <bit>

namespace vellaro {
namespace {

constexpr std::uint8_t kHoldBit = 0x80;

/// The byte a hold gives after the raw cell @p before.
std::uint8_t holdByte(int step, std::uint8_t before)
{
    return static_cast<std::uint8_t>((step > 0 ? before : 0) | kHoldBit);
}

} // namespace

DecodedSheet decodeImage(const Image& dataprog)
{
    DecodedSheet sheet;
    StepTable data{};
    for (int page = 0; page < kPages; ++page) {
        for (int step = 0; step < kSteps; ++step) {
            const int address = cible(page, step);
            const std::uint8_t byte = dataprog[static_cast<std::size_t>(address)];
            const std::uint8_t before = step > 0 ? data[page][step - 1] : 0;
            std::uint8_t& cell = data[page][step];
            if ((byte & kHoldBit) == 0) {
                cell = byte;
                continue;
            }
            const std::uint8_t hold = holdByte(step, before);
            const bool holdIsNearest = std::popcount(static_cast<unsigned>(hold ^ byte)) <= 1;
            cell = holdIsNearest ? kHoldMarker : static_cast<std::uint8_t>(byte & ~kHoldBit);
            const std::uint8_t written = holdIsNearest ? hold : cell;
            if (written != byte)
                sheet.unproducible.push_back({page, step, address, byte, written});
        }
    }
    sheet.text = "page 0";
    for (int page = 1; page < kPages; ++page)
        sheet.text += "\tpage " + std::to_string(page);
    sheet.text += "\r\n";
    for (int step = 0; step < kSteps; ++step) {
        for (int page = 0; page < kPages; ++page) {
            if (page > 0)
                sheet.text += '\t';
            const std::uint8_t cell = data[page][step];
            sheet.text += cell == kHoldMarker ? std::string("*") : std::to_string(cell);
        }
        sheet.text += "\r\n";
    }
    return sheet;
}

} // namespace vellaro

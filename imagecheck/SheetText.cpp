// SPDX-License-Identifier: MIT
#include "SheetText.h"

#include "SheetReader.h"
#include "Words.h"

#include <algorithm>

namespace vellaro {
namespace {

// A first line of 255 characters would end the job's first read before its
// line feed, which would then be read as row 0.
constexpr std::size_t kLongestHeader = LineBuffer::kCapacity - 2;

} // namespace

std::string defaultSheetHeader()
{
    std::string header;
    for (int page = 0; page < kPages; ++page)
        header += (page > 0 ? "\t" : "") + words::pageHeading(page);
    return header;
}

std::string sheetText(const std::string& header, const StepTable& data)
{
    std::string text = header.substr(0, std::min(header.size(), kLongestHeader));
    // A carriage return in the header would vanish on reading, a line feed
    // would end it and a Ctrl-Z would end the sheet.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == '\r' || c == '\n' || c == 26; }),
               text.end());
    return text + "\r\n" + sheetRows(data);
}

std::string sheetRows(const StepTable& data)
{
    std::string text;
    for (int step = 0; step < kSteps; ++step) {
        for (int page = 0; page < kPages; ++page) {
            if (page > 0)
                text += '\t';
            const std::uint8_t cell = data[page][step];
            text += cell == kHoldMarker ? std::string("*") : std::to_string(cell);
        }
        text += "\r\n";
    }
    return text;
}

} // namespace vellaro

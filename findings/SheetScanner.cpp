// SPDX-License-Identifier: MIT
#include "SheetScanner.h"

#include "platform/FileIO.h"

namespace vellaro {

// Wraps a LineReader so that one PlacedRead gets both a line's text and its place in the file.
SheetScanner::SheetScanner(ByteSource& source) : m_reader(source) {}

SheetScanner::~SheetScanner() = default;

SheetScanner::Result SheetScanner::next(PlacedRead& read)
{
    switch (m_reader.readLine(read.line, &read)) {
    case LineReader::Result::Line:
        return Result::Line;
    case LineReader::Result::End:
        return Result::End;
    case LineReader::Result::Error:
        break;
    }
    return Result::Error;
}

bool SheetScanner::textAfterEndOfText()
{
    // A negative value ends the walk; blanks and further end-of-data bytes are passed over. The
    // bytes read are consumed.
    for (int c = m_reader.byteAfterEnd(); c >= 0; c = m_reader.byteAfterEnd()) {
        if (!isSheetSpace(static_cast<char>(c)) && c != kEndOfData)
            return true;
    }
    return false;
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "SheetScanner.h"

#include "platform/FileIO.h"

#include <algorithm>
#include <cstring>

namespace vellaro {
namespace {

constexpr char kEndOfText = kEndOfData;
constexpr std::size_t kMaxChars = kMaxReadChars;

bool isBlank(char c)
{
    return isSheetSpace(c) || c == kEndOfText;
}

} // namespace

SheetScanner::SheetScanner(ByteSource& source) : m_bytes(source) {}

SheetScanner::~SheetScanner() = default;

SheetScanner::Result SheetScanner::next(PlacedRead& read)
{
    read.physicalLine = m_line;
    read.continuation = m_lastReadOpen;
    read.endsWithLineFeed = false;
    read.startColumn = m_column;
    read.irregularColumns = false;
    std::size_t length = 0;
    while (length < kMaxChars && !m_stoppedAtEndOfText) {
        std::size_t available = 0;
        const char* const start = m_bytes.run(available);
        if (start == nullptr) {
            if (m_bytes.failed())
                return Result::Error;
            break;
        }
        // The run up to the next byte a text rule acts on, within the read's limit.
        const std::size_t window = std::min(available, kMaxChars - length);
        const char* const stop = nextTextRuleByte(start, window);
        const auto run = static_cast<std::size_t>(stop - start);
        std::memcpy(read.line.text.data() + length, start, run);
        if (read.irregularColumns) {
            for (std::size_t i = 0; i < run; ++i)
                read.column[length + i] = m_column + static_cast<std::int64_t>(i);
        }
        length += run;
        m_column += static_cast<std::int64_t>(run);
        m_bytes.skip(run);
        if (run == window)
            continue;
        const char ch = start[run];
        if (ch == kEndOfText) {
            m_stoppedAtEndOfText = true;
            m_endOfTextLine = m_line;
            m_endOfTextColumn = m_column;
            break;
        }
        m_bytes.skip(1);
        if (ch == kCarriageReturn) {
            const bool lineEnd = followedByLineFeed(start, run + 1, available);
            if (!lineEnd && !read.irregularColumns) {
                read.irregularColumns = true;
                for (std::size_t i = 0; i < length; ++i)
                    read.column[i] = read.startColumn + static_cast<std::int64_t>(i);
            }
            // A CR LF end keeps the line feed where the editor shows it.
            if (!lineEnd)
                ++m_column;
            continue;
        }
        if (read.irregularColumns)
            read.column[length] = m_column;
        read.line.text[length++] = '\n';
        ++m_line;
        m_column = 1;
        read.endsWithLineFeed = true;
        break;
    }
    read.line.text[length] = '\0';
    read.line.length = length;
    m_lastReadOpen = length == kMaxChars && !read.endsWithLineFeed;
    return length > 0 ? Result::Line : Result::End;
}

bool SheetScanner::followedByLineFeed(const char* run, std::size_t next, std::size_t available)
{
    if (next < available)
        return run[next] == '\n';
    // The carriage return ended the buffer: its line feed, if any, opens the next one.
    std::size_t refilled = 0;
    const char* const after = m_bytes.run(refilled);
    return after != nullptr && *after == '\n';
}

bool SheetScanner::textAfterEndOfText()
{
    for (int c = m_bytes.get(); c >= 0; c = m_bytes.get()) {
        if (!isBlank(static_cast<char>(c)))
            return true;
    }
    return false;
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "SheetReader.h"

#include "DebugTrace.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <cstring>

namespace vellaro {

LineReader::LineReader(ByteSource& source) : m_bytes(source) {}

LineReader::~LineReader() = default;

const char* nextTextRuleByte(const char* start, std::size_t size) noexcept
{
    const char* stop = start + size;
    // Each search covers only the bytes before the nearest hit so far, so the earliest wins: in
    // "ab\r\n" the line feed sets the stop to 3, then the carriage return to 2.
    for (const char special : {'\n', kCarriageReturn, kEndOfData}) {
        if (const auto* found = static_cast<const char*>(std::memchr(start, special, stop - start)))
            stop = found;
    }
    return stop;
}

LineReader::Result LineReader::readLine(LineBuffer& line, ReadPlacement* at)
{
    // Taken before any byte is consumed, since the placing calls below move the line and column
    // on.
    if (at != nullptr) {
        at->physicalLine = m_line;
        at->startColumn = m_column;
        at->irregularColumns = false;
        at->continuation = m_lastReadOpen;
    }
    std::size_t length = 0;
    bool complete = false;
    // A line of 255 characters plus its line feed takes two reads, the second holding the line
    // feed alone.
    while (!complete && !m_ended && length < kMaxReadChars) {
        std::size_t available = 0;
        const char* const start = m_bytes.run(available);
        if (start == nullptr)
            break;
        // Limiting the window to the room left keeps the copy within 255 characters, with the last
        // byte of the buffer free for the NUL.
        const std::size_t window = std::min(available, kMaxReadChars - length);
        const char* const stop = nextTextRuleByte(start, window);
        const auto run = static_cast<std::size_t>(stop - start);
        // The position is tested first because a stop at the window's end points at no rule byte
        // and may lie past the buffered bytes.
        const bool lineFeed = stop != start + window && *stop == '\n';
        const std::size_t copied = run + (lineFeed ? 1 : 0); // the line feed is part of the read
        std::memcpy(line.text.data() + length, start, copied);
        // Has to come before length grows: it files the columns of this run from the old length
        // on.
        if (at != nullptr)
            placeRun(*at, length, run, lineFeed);
        length += copied;
        m_bytes.skip(copied);
        // Nothing special in the window: either the buffer is used up and the next turn fetches
        // more, or the read is full and the loop ends.
        if (stop == start + window)
            continue;
        if (lineFeed) {
            complete = true;
        } else if (*stop == kCarriageReturn) {
            m_bytes.skip(1);
            if (at != nullptr)
                placeCarriageReturn(*at, length, start, run + 1, available);
        } else {
            m_ended = true; // byte 26
            m_endOfDataLine = m_line;
            m_endOfDataColumn = m_column;
        }
    }
    line.text[length] = '\0';
    line.length = length;
    if (at != nullptr)
        at->endsWithLineFeed = complete;
    // A full read that ends with its line feed closes the line, so the next one is no
    // continuation.
    m_lastReadOpen = length == kMaxReadChars && !complete;
    // A failure takes precedence over characters already copied, so a read cut short by it is not
    // passed off as a line.
    if (m_bytes.failed())
        return Result::Error;
    return length > 0 ? Result::Line : Result::End;
}

void LineReader::placeRun(ReadPlacement& at, std::size_t length, std::size_t run, bool lineFeed)
{
    // Until a lone carriage return is met, columns follow from startColumn and the offset, and
    // filling the array is skipped.
    if (at.irregularColumns) {
        const std::size_t placed = run + (lineFeed ? 1 : 0); // the line feed's column too
        for (std::size_t i = 0; i < placed; ++i)
            at.column[length + i] = m_column + static_cast<std::int64_t>(i);
    }
    m_column += static_cast<std::int64_t>(run);
    if (lineFeed) {
        ++m_line;
        m_column = 1;
    }
}

void LineReader::placeCarriageReturn(ReadPlacement& at, std::size_t length, const char* start,
                                     std::size_t next, std::size_t available)
{
    // The carriage return may have ended the buffer: its line feed, if any, opens the next one.
    std::size_t refilled = 0;
    const char* const after = next < available ? start + next : m_bytes.run(refilled);
    const bool lineEnd = after != nullptr && *after == '\n';
    if (lineEnd)
        return; // a CR LF end keeps the line feed where the editor shows it
    // The first lone carriage return fills in the columns of the characters before it. For "ab\rc"
    // from column 1, a and b get 1 and 2, then the column moves from 3 to 4 for c.
    if (!at.irregularColumns) {
        at.irregularColumns = true;
        for (std::size_t i = 0; i < length; ++i)
            at.column[i] = at.startColumn + static_cast<std::int64_t>(i);
    }
    ++m_column;
}

bool LineReader::rewind()
{
    // Left set, this would make the next readLine() return End at once.
    m_ended = false;
    m_line = 1;
    m_column = 1;
    m_lastReadOpen = false;
    return m_bytes.rewind();
}

std::uint8_t fieldValue(const char* text) noexcept
{
    // Only the very first character counts: " *" falls through to the number rule and gives 0.
    if (*text == '*')
        return kHoldMarker;
    // Tabs are skipped too, so an empty field takes the number of the field after it: "\t5" gives
    // 5 for both pages 0 and 1.
    while (isSheetSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    // Unsigned arithmetic wraps, so any number of digits leaves exactly the low 8 bits.
    std::uint8_t value = 0;
    // For "300" the value goes 3, 30, then 300 cut to 44.
    for (; isSheetDigit(*text); ++text)
        value = static_cast<std::uint8_t>(value * 10u + static_cast<unsigned>(*text - '0'));
    // Negation wraps as well, so "-1" gives 255, the same value as a "*".
    return negative ? static_cast<std::uint8_t>(0u - value) : value;
}

void parseDataLine(const char* text, int lineNumber, int row, StepTable& data, DebugTrace& trace)
{
    trace.lineRecord(lineNumber, text);
    const char* cursor = text;
    for (int page = 0; page < kPages; ++page) {
        const std::uint8_t value = fieldValue(cursor);
        data[page][row] = value;
        trace.cellRecord(page, row, value);
        const char* tab = std::strchr(cursor, '\t');
        // A line with fewer fields leaves the row's remaining pages as they were; fields past the
        // last page are ignored.
        if (tab == nullptr)
            return;
        cursor = tab + 1;
    }
}

PassResult countReads(LineReader& reader, std::int64_t& count,
                      const std::function<bool()>& cancelled)
{
    LineBuffer line;
    count = 0;
    LineReader::Result result;
    while ((result = reader.readLine(line)) == LineReader::Result::Line) {
        ++count;
        // The count comes in reads, so a 300-character line adds two. A cancelled pass returns
        // without rewinding the reader.
        if ((count & 0xFFFF) == 0 && cancelled && cancelled())
            return PassResult::Cancelled;
    }
    // The rewind is tried only after a clean end, and its failure counts as a read error because
    // the reading pass needs the first byte again.
    if (result == LineReader::Result::Error || !reader.rewind())
        return PassResult::ReadError;
    return PassResult::Done;
}

PassResult readRows(LineReader& reader, LineBuffer& line, StepTable& data, DebugTrace& trace,
                    const std::function<bool(int read)>& afterRead)
{
    for (int n = 1;; ++n) {
        const LineReader::Result result = reader.readLine(line);
        if (result == LineReader::Result::Error)
            return PassResult::ReadError;
        // Rows the sheet does not reach keep what the table held before the call.
        if (result == LineReader::Result::End)
            return PassResult::Done;
        // Asked before the parsing, so a cancel at read n leaves row n - 2 unwritten.
        if (afterRead && !afterRead(n))
            return PassResult::Cancelled;
        // Read 258 is still announced to afterRead, but its text goes neither to the table nor to
        // the trace.
        if (n > kLastDataRead)
            return PassResult::Done;
        if (const int row = rowOfRead(n); row >= 0)
            parseDataLine(line.text.data(), n, row, data, trace);
    }
}

} // namespace vellaro

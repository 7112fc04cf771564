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
    for (const char special : {'\n', kCarriageReturn, kEndOfData}) {
        if (const auto* found = static_cast<const char*>(std::memchr(start, special, stop - start)))
            stop = found;
    }
    return stop;
}

LineReader::Result LineReader::readLine(LineBuffer& line)
{
    std::size_t length = 0;
    bool complete = false;
    while (!complete && !m_ended && length < kMaxReadChars) {
        std::size_t available = 0;
        const char* const start = m_bytes.run(available);
        if (start == nullptr)
            break;
        const std::size_t window = std::min(available, kMaxReadChars - length);
        const char* const stop = nextTextRuleByte(start, window);
        auto copied = static_cast<std::size_t>(stop - start);
        if (stop != start + window && *stop == '\n')
            ++copied; // the line feed is part of the read
        std::memcpy(line.text.data() + length, start, copied);
        length += copied;
        m_bytes.skip(copied);
        if (stop == start + window)
            continue;
        if (*stop == '\n')
            complete = true;
        else if (*stop == kCarriageReturn)
            m_bytes.skip(1);
        else
            m_ended = true; // byte 26
    }
    line.text[length] = '\0';
    line.length = length;
    if (m_bytes.failed())
        return Result::Error;
    return length > 0 ? Result::Line : Result::End;
}

bool LineReader::rewind()
{
    m_ended = false;
    return m_bytes.rewind();
}

std::uint8_t fieldValue(const char* text) noexcept
{
    if (*text == '*')
        return kHoldMarker;
    while (isSheetSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    // Unsigned arithmetic wraps, so any number of digits leaves exactly the low 8 bits.
    std::uint8_t value = 0;
    for (; isSheetDigit(*text); ++text)
        value = static_cast<std::uint8_t>(value * 10u + static_cast<unsigned>(*text - '0'));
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
        if ((count & 0xFFFF) == 0 && cancelled && cancelled())
            return PassResult::Cancelled;
    }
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
        if (result == LineReader::Result::End)
            return PassResult::Done;
        if (afterRead && !afterRead(n))
            return PassResult::Cancelled;
        if (n > kLastDataRead)
            return PassResult::Done;
        if (const int row = rowOfRead(n); row >= 0)
            parseDataLine(line.text.data(), n, row, data, trace);
    }
}

} // namespace vellaro

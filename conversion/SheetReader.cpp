#include "SheetReader.h"

#include "DebugTrace.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <cstring>

namespace vellaro {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr char kCarriageReturn = 13;
constexpr char kEndOfData = 26;

constexpr bool isSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

} // namespace

LineReader::LineReader(ByteSource& source)
    : m_source(source), m_buffer(std::make_unique<char[]>(kReadChunk))
{
}

LineReader::~LineReader() = default;

bool LineReader::refill()
{
    const long long count = m_source.read(m_buffer.get(), kReadChunk);
    if (count < 0)
        m_failed = true;
    if (count <= 0) {
        m_ended = true;
        return false;
    }
    m_position = 0;
    m_size = static_cast<std::size_t>(count);
    return true;
}

LineReader::Result LineReader::readLine(LineBuffer& line)
{
    constexpr std::size_t kMaxChars = LineBuffer::kCapacity - 1;
    std::size_t length = 0;
    bool complete = false;
    while (!complete && length < kMaxChars) {
        if (m_position == m_size && (m_ended || !refill()))
            break;
        // Copy the longest run that holds no carriage return and no byte 26,
        // ending after a line feed or at the read's limit.
        const char* const start = m_buffer.get() + m_position;
        const std::size_t window = std::min(m_size - m_position, kMaxChars - length);
        const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', window));
        const std::size_t run = lineFeed ? static_cast<std::size_t>(lineFeed - start) + 1 : window;
        const char* stop = start + run;
        if (const auto* cr = static_cast<const char*>(std::memchr(start, kCarriageReturn, run)))
            stop = cr;
        if (const auto* end =
                static_cast<const char*>(std::memchr(start, kEndOfData, stop - start)))
            stop = end;

        const auto copied = static_cast<std::size_t>(stop - start);
        std::memcpy(line.text.data() + length, start, copied);
        length += copied;
        m_position += copied;
        if (stop == start + run) {
            complete = lineFeed != nullptr;
        } else if (*stop == kCarriageReturn) {
            ++m_position;
        } else {
            m_ended = true; // byte 26: nothing after it is data
            m_position = m_size;
            break;
        }
    }
    line.text[length] = '\0';
    line.length = length;
    if (m_failed)
        return Result::Error;
    return length > 0 ? Result::Line : Result::End;
}

bool LineReader::rewind()
{
    m_position = m_size = 0;
    m_ended = m_failed = false;
    return m_source.rewind();
}

std::uint8_t fieldValue(const char* text) noexcept
{
    if (*text == '*')
        return kHoldMarker;
    while (isSpace(*text))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    // Unsigned arithmetic wraps, so any number of digits leaves exactly the low 8 bits.
    std::uint8_t value = 0;
    for (; isDigit(*text); ++text)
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

} // namespace vellaro

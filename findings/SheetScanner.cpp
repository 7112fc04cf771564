#include "SheetScanner.h"

#include "platform/FileIO.h"

namespace vellaro {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr char kCarriageReturn = 13;
constexpr char kEndOfText = 26;
constexpr std::size_t kMaxChars = LineBuffer::kCapacity - 1;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' ||
           c == kEndOfText;
}

} // namespace

SheetScanner::SheetScanner(ByteSource& source)
    : m_source(source), m_buffer(std::make_unique<char[]>(kReadChunk))
{
}

SheetScanner::~SheetScanner() = default;

int SheetScanner::get()
{
    if (m_position == m_size) {
        if (m_atEnd)
            return m_failed ? kError : kEnd;
        const long long count = m_source.read(m_buffer.get(), kReadChunk);
        if (count <= 0) {
            m_atEnd = true;
            m_failed = count < 0;
            return m_failed ? kError : kEnd;
        }
        m_position = 0;
        m_size = static_cast<std::size_t>(count);
    }
    return static_cast<unsigned char>(m_buffer[m_position++]);
}

SheetScanner::Result SheetScanner::next(PlacedRead& read)
{
    read.physicalLine = m_line;
    read.continuation = m_lastReadOpen;
    read.endsWithLineFeed = false;
    std::size_t length = 0;
    while (length < kMaxChars && !m_stoppedAtEndOfText) {
        const int c = get();
        if (c == kError)
            return Result::Error;
        if (c == kEnd)
            break;
        const char ch = static_cast<char>(c);
        if (ch == kEndOfText) {
            m_stoppedAtEndOfText = true;
            m_endOfTextLine = m_line;
            m_endOfTextColumn = m_column;
            break;
        }
        ++m_column;
        if (ch == kCarriageReturn)
            continue;
        read.column[length] = m_column - 1;
        read.line.text[length++] = ch;
        if (ch == '\n') {
            ++m_line;
            m_column = 1;
            read.endsWithLineFeed = true;
            break;
        }
    }
    read.line.text[length] = '\0';
    read.line.length = length;
    m_lastReadOpen = length == kMaxChars && !read.endsWithLineFeed;
    return length > 0 ? Result::Line : Result::End;
}

bool SheetScanner::textAfterEndOfText()
{
    for (int c = get(); c >= 0; c = get()) {
        if (!isBlank(static_cast<char>(c)))
            return true;
    }
    return false;
}

} // namespace vellaro

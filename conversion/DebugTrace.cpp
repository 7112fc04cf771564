#include "DebugTrace.h"

#include "platform/FileIO.h"

#include <charconv>

namespace vellaro {
namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
// Room for one CR LF pair or one formatted number, so put() never overruns.
constexpr std::size_t kSlack = 16;
} // namespace

DebugTrace::DebugTrace() = default;

DebugTrace::~DebugTrace() { close(); }

bool DebugTrace::open(const std::string& path)
{
    close();
    m_file = OutputFile::create(path);
    if (m_file && !m_buffer)
        m_buffer = std::make_unique<char[]>(kBufferSize);
    return isOpen();
}

void DebugTrace::close()
{
    if (!m_file)
        return;
    flush();
    if (m_file)
        m_file->close();
    m_file.reset();
}

void DebugTrace::flush()
{
    if (m_file && m_used > 0 && !m_file->write(m_buffer.get(), m_used))
        m_file.reset(); // a failing trace is dropped, not retried
    m_used = 0;
}

void DebugTrace::put(const char* text)
{
    if (!m_file)
        return;
    for (; *text != '\0'; ++text) {
        if (m_used + kSlack > kBufferSize) {
            flush();
            if (!m_file)
                return;
        }
        if (*text == '\n')
            m_buffer[m_used++] = '\r';
        m_buffer[m_used++] = *text;
    }
}

void DebugTrace::put(int value)
{
    if (!m_file)
        return;
    if (m_used + kSlack > kBufferSize) {
        flush();
        if (!m_file)
            return;
    }
    char* const begin = m_buffer.get() + m_used;
    m_used += static_cast<std::size_t>(std::to_chars(begin, begin + kSlack, value).ptr - begin);
}

void DebugTrace::lineRecord(int lineNumber, const char* text)
{
    put("\nligne: ");
    put(lineNumber);
    put(" = ");
    put(text);
    put("\n");
}

void DebugTrace::cellRecord(int page, int row, int value)
{
    put("data[");
    put(page);
    put("][");
    put(row);
    put("] = ");
    put(value);
    put(", ");
}

void DebugTrace::pageRecord(int page)
{
    put("\npage = ");
    put(page);
}

void DebugTrace::imageByteRecord(int address, int value)
{
    put("\ndataprog[");
    put(address);
    put("] = ");
    put(value);
}

void DebugTrace::addressMapRecord(int step, int address)
{
    put("\ncible(");
    put(step);
    put(") -> ");
    put(address);
}

} // namespace vellaro

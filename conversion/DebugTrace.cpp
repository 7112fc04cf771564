// SPDX-License-Identifier: MIT
#include "DebugTrace.h"

#include "platform/FileIO.h"

#include <charconv>
#include <cstring>

namespace vellaro {
namespace {
// Formats trace records straight into a memory buffer and sends it to a replacement file when full
// and at close(). Each record method asks reserve() for room, writes through the put helpers and
// hands the end pointer to commit(), which alone makes the record count. A failed write drops the
// file, after which reserve() returns nullptr and later records are skipped; close() then reports
// the failure.
constexpr std::size_t kBufferSize = 64 * 1024;
// A 32-bit int takes at most 11 characters ("-2147483648"), so to_chars() has room for any value.
constexpr std::size_t kNumberSize = 16;
} // namespace

DebugTrace::DebugTrace() = default;

DebugTrace::~DebugTrace()
{
    discard();
}

bool DebugTrace::open(const std::string& path)
{
    discard();
    m_failed = false;
    m_inPlace = false;
    m_openError = m_writeError = FileError::None;
    m_file = ReplacementFile::create(path, &m_openError);
    // The buffer is kept from one trace to the next.
    if (m_file && !m_buffer)
        m_buffer = std::make_unique<char[]>(kBufferSize);
    return isOpen();
}

bool DebugTrace::close(ReplacementFile* committedAlong)
{
    flush();
    // Called even when flush() has dropped the trace, so the file given along still gets its
    // commit.
    ReplacementFile::commitTogether({committedAlong, m_file.get()});
    if (m_file) {
        if (!m_file->committed()) {
            m_failed = true;
            m_inPlace = m_file->replaced();
            m_writeError = m_file->error();
        }
        m_file.reset();
    }
    // m_failed may also come from a flush() long before this call.
    return !m_failed;
}

void DebugTrace::discard()
{
    m_file.reset(); // a file not committed is removed
    m_used = 0;
}

void DebugTrace::flush()
{
    if (m_file && m_used > 0 && !m_file->write(m_buffer.get(), m_used)) {
        m_writeError = m_file->error();
        m_file.reset(); // a failing trace is dropped, not retried; the old one stays
        m_failed = true;
    }
    m_used = 0;
}

char* DebugTrace::reserve(std::size_t size)
{
    // With 65500 bytes held, 64 more would pass 65536, so the held ones go out first.
    if (m_used + size > kBufferSize)
        flush();
    // Tested after flush(), which may just have dropped the file.
    return m_file ? m_buffer.get() + m_used : nullptr;
}

void DebugTrace::commit(char* end)
{
    m_used = static_cast<std::size_t>(end - m_buffer.get());
}

namespace {

// Record text is written with its line feeds already as CR LF.
template <std::size_t N> char* put(char* out, const char (&literal)[N])
{
    // N counts the literal's closing null, which is left out.
    std::memcpy(out, literal, N - 1);
    return out + N - 1;
}

char* put(char* out, int value)
{
    return std::to_chars(out, out + kNumberSize, value).ptr;
}

/// Sheet text, whose line feeds become CR LF.
char* putText(char* out, const char* text)
{
    for (; *text != '\0'; ++text) {
        if (*text == '\n')
            *out++ = '\r';
        *out++ = *text;
    }
    return out;
}

// The longest is cellRecord(): 13 fixed characters and three numbers of up to 11, so 46.
constexpr std::size_t kRecordSize = 64; // any record but the line record's text

} // namespace

void DebugTrace::lineRecord(int lineNumber, const char* text)
{
    // Twice the length, since each character may be a line feed that becomes two bytes.
    char* out = reserve(kRecordSize + 2 * std::strlen(text));
    if (out == nullptr)
        return;
    out = put(out, "\r\nligne: ");
    out = put(out, lineNumber);
    out = put(out, " = ");
    out = putText(out, text);
    commit(put(out, "\r\n"));
}

// Has no line break of its own: successive cells share a line, parted by commas.
void DebugTrace::cellRecord(int page, int row, int value)
{
    char* out = reserve(kRecordSize);
    if (out == nullptr)
        return;
    out = put(out, "data[");
    out = put(out, page);
    out = put(out, "][");
    out = put(out, row);
    out = put(out, "] = ");
    out = put(out, value);
    commit(put(out, ", "));
}

void DebugTrace::pageRecord(int page)
{
    char* out = reserve(kRecordSize);
    if (out == nullptr)
        return;
    out = put(out, "\r\npage = ");
    commit(put(out, page));
}

void DebugTrace::imageByteRecord(int address, int value)
{
    char* out = reserve(kRecordSize);
    if (out == nullptr)
        return;
    out = put(out, "\r\ndataprog[");
    out = put(out, address);
    out = put(out, "] = ");
    commit(put(out, value));
}

void DebugTrace::addressMapRecord(int step, int address)
{
    char* out = reserve(kRecordSize);
    if (out == nullptr)
        return;
    out = put(out, "\r\ncible(");
    out = put(out, step);
    out = put(out, ") -> ");
    commit(put(out, address));
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "ByteReader.h"

#include "platform/FileIO.h"

namespace vellaro {
namespace {
// Feeds a source's bytes through one buffer. get() and run() share m_position and refill only once
// it reaches m_size, so calls to them can be mixed.
constexpr std::size_t kChunk = 64 * 1024;
} // namespace

ByteReader::ByteReader(ByteSource& source) : m_source(source), m_buffer(new char[kChunk]) {}

ByteReader::~ByteReader() = default;

bool ByteReader::refill()
{
    // An end or an error sticks: the source is not read again until rewind().
    if (m_atEnd)
        return false;
    const long long count = m_source.read(m_buffer.get(), kChunk);
    if (count <= 0) {
        m_atEnd = true;
        m_failed = count < 0;
        return false;
    }
    m_position = 0;
    m_size = static_cast<std::size_t>(count);
    return true;
}

bool ByteReader::rewind()
{
    // Equal positions make the buffer look empty, so the next read refills it.
    m_position = m_size = 0;
    m_atEnd = m_failed = false;
    return m_source.rewind();
}

int ByteReader::get()
{
    if (m_position == m_size && !refill())
        return m_failed ? kError : kEnd;
    // Where char is signed, 0xFF would otherwise come out as -1, which is kEnd.
    return static_cast<unsigned char>(m_buffer[m_position++]);
}

const char* ByteReader::run(std::size_t& size)
{
    if (m_position == m_size && !refill()) {
        size = 0;
        return nullptr;
    }
    size = m_size - m_position;
    return m_buffer.get() + m_position;
}

std::optional<std::string> readToEnd(ByteSource& source)
{
    std::string text;
    const std::unique_ptr<char[]> buffer(new char[kChunk]);
    for (long long count; (count = source.read(buffer.get(), kChunk)) != 0;) {
        // Text read before the error is dropped.
        if (count < 0)
            return std::nullopt;
        text.append(buffer.get(), static_cast<std::size_t>(count));
    }
    return text;
}

} // namespace vellaro

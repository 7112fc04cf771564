// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Bytes in memory read like a file: a sheet decoded from a dump, and the
/// readers' tests, which serve a few bytes at a time, as a pipe does, so that
/// every read crosses a buffer refill, or fail part-way, as a disk can.

#include "platform/FileIO.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace vellaro {

/// Serves a copy of @p bytes, at most @p chunk at a time, failing once
/// @p failAfter bytes have been served.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes, std::size_t chunk = std::string::npos,
                          std::size_t failAfter = std::string::npos)
        : m_bytes(bytes), m_chunk(chunk), m_failAfter(failAfter)
    {
    }
    long long read(char* buffer, std::size_t size) override
    {
        if (m_position >= m_failAfter)
            return -1;
        const std::size_t count =
            std::min({size, m_chunk, m_bytes.size() - m_position, m_failAfter - m_position});
        if (count > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return static_cast<long long>(count);
    }
    bool rewind() override
    {
        m_position = 0;
        return true;
    }

private:
    std::string m_bytes;
    std::size_t m_chunk;
    std::size_t m_failAfter;
    std::size_t m_position = 0;
};

} // namespace vellaro

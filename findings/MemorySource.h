#pragma once
/// @file
/// A sheet or dump held in memory, read like a file.

#include "platform/FileIO.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace vellaro {

/// Serves the bytes of a string; used for in-memory conversions and by tests.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : m_bytes(bytes) {}

    long long read(char* buffer, std::size_t size) override
    {
        const std::size_t count = std::min(size, m_bytes.size() - m_position);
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
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

} // namespace vellaro

#pragma once
// Sheet and dump bytes in memory, read like a file: whole, or a few bytes at a
// time so that every read crosses the readers' buffer refills, or failing
// part-way as a disk can; and the job's reads of such bytes.

#include "SheetReader.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro {

/// Serves @p bytes at most @p chunk at a time, failing once @p failAfter
/// bytes have been served.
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

namespace test {

/// Every read the job makes of @p bytes, served @p chunk at a time.
inline std::vector<std::string> jobReadsOf(const std::string& bytes, std::size_t chunk = 7)
{
    MemorySource source(bytes, chunk);
    LineReader reader(source);
    LineBuffer line;
    std::vector<std::string> reads;
    while (reader.readLine(line) == LineReader::Result::Line)
        reads.emplace_back(line.text.data(), line.length);
    return reads;
}

} // namespace test
} // namespace vellaro

#pragma once
// Sheet bytes in memory, handed out in small chunks so that every read crosses
// buffer refills; and the job's reads of such bytes.

#include "SheetReader.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vellaro::test {

/// Serves @p bytes @p chunk at a time, optionally failing after @p failAfter bytes.
class ChunkedSource final : public ByteSource {
public:
    explicit ChunkedSource(std::string bytes, std::size_t chunk = 7,
                           std::size_t failAfter = std::string::npos)
        : m_bytes(std::move(bytes)), m_chunk(chunk), m_failAfter(failAfter)
    {
    }
    long long read(char* buffer, std::size_t size) override
    {
        if (m_position >= m_failAfter)
            return -1;
        const std::size_t count =
            std::min({size, m_chunk, m_bytes.size() - m_position, m_failAfter - m_position});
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

/// Every read the job makes of @p bytes, served @p chunk at a time.
inline std::vector<std::string> jobReadsOf(const std::string& bytes, std::size_t chunk = 7)
{
    ChunkedSource source(bytes, chunk);
    LineReader reader(source);
    LineBuffer line;
    std::vector<std::string> reads;
    while (reader.readLine(line) == LineReader::Result::Line)
        reads.emplace_back(line.text.data(), line.length);
    return reads;
}

} // namespace vellaro::test

// SPDX-License-Identifier: MIT
#include "LastFilePath.h"

#include <algorithm>
#include <cstring>

namespace vellaro {

LastFilePathBlock::Bytes LastFilePathBlock::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

void LastFilePathBlock::assign(const Bytes& bytes)
{
    std::lock_guard lock(m_mutex);
    m_bytes = bytes;
}

void LastFilePathBlock::overwritePrefix(const std::uint8_t* source, std::size_t size)
{
    std::lock_guard lock(m_mutex);
    // The cap keeps the copy inside the block; no terminator is added, so the source has to bring
    // its own.
    std::memcpy(m_bytes.data(), source, std::min(size, kSize));
}

bool LastFilePathBlock::record(std::string_view path)
{
    // The terminator needs a byte too: 259 bytes put it at index 259, the last one, while 260
    // would leave it no room.
    if (path.size() >= kSize)
        return false;
    std::lock_guard lock(m_mutex);
    std::memcpy(m_bytes.data(), path.data(), path.size());
    m_bytes[path.size()] = 0;
    return true;
}

void LastFilePathBlock::clear()
{
    std::lock_guard lock(m_mutex);
    m_bytes[0] = 0;
}

std::string LastFilePathBlock::path() const
{
    std::lock_guard lock(m_mutex);
    // Without a 0 in the block the search stops at its end, and the path is all 260 bytes.
    const auto end = std::find(m_bytes.begin(), m_bytes.end(), std::uint8_t{0});
    return std::string(m_bytes.begin(), end);
}

LastFilePathBlock& LastFilePath()
{
    // Built on the first call, once even when two threads arrive together.
    static LastFilePathBlock block;
    return block;
}

} // namespace vellaro

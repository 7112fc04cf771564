// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The 260-byte block that carries the last converted sheet's path between runs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace vellaro {

/// A NUL-terminated path of at most 259 bytes in a block of exactly 260.
/// Bytes behind the terminator are kept as they are: the block is stored and
/// restored whole. Safe to use from the job's thread and the window's thread.
class LastFilePathBlock {
public:
    static constexpr std::size_t kSize = 260;
    using Bytes = std::array<std::uint8_t, kSize>;

    Bytes bytes() const;
    /// Replaces the whole block.
    void assign(const Bytes& bytes);
    /// Copies @p size bytes (at most kSize) over the start of the block.
    void overwritePrefix(const std::uint8_t* source, std::size_t size);
    /// Records @p path with its terminator; a path longer than 259 bytes is not
    /// recorded and the block keeps its content (returns false).
    bool record(std::string_view path);
    /// Makes the path empty: the first byte becomes 0.
    void clear();
    /// The path up to its terminator.
    std::string path() const;

private:
    mutable std::mutex m_mutex;
    Bytes m_bytes{};
};

/// The process-wide block: written by conversion jobs, loaded and saved by the window.
LastFilePathBlock& LastFilePath();

} // namespace vellaro

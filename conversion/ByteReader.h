// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The bytes of a ByteSource through a buffer of its own, one at a time or in runs.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace vellaro {

class ByteSource;

/// Reads a source forward in 64 KiB chunks.
class ByteReader {
public:
    static constexpr int kEnd = -1;
    static constexpr int kError = -2;

    explicit ByteReader(ByteSource& source);
    ~ByteReader();
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    /// The next byte (0 to 255), kEnd at the end, kError after a read error.
    int get();
    /// The bytes buffered from the current position on, refilling when none
    /// are; an empty run at the end or after an error (see failed()).
    const char* run(std::size_t& size);
    /// Moves past @p size bytes of the last run().
    void skip(std::size_t size) { m_position += size; }
    bool failed() const { return m_failed; }
    /// Goes back to the source's first byte, forgetting an end or an error.
    bool rewind();

private:
    bool refill();

    ByteSource& m_source;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_position = 0;
    std::size_t m_size = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

/// Every byte of @p source from where it stands to its end; nothing on a read error.
std::optional<std::string> readToEnd(ByteSource& source);

} // namespace vellaro

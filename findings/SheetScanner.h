// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The job's reads of a sheet, each with where its characters stand in the file.

#include "ByteReader.h"
#include "SheetReader.h"

#include <array>
#include <cstdint>

namespace vellaro {

class ByteSource;

/// One read as the job makes it, placed in the file.
struct PlacedRead {
    LineBuffer line;
    std::int64_t physicalLine = 1;
    std::int64_t startColumn = 1;
    /// A carriage return was dropped inside the read: columns come from `column`.
    bool irregularColumns = false;
    std::array<std::int64_t, LineBuffer::kCapacity> column{};
    /// The read starts inside a line: the line before it had 255 characters more.
    bool continuation = false;
    bool endsWithLineFeed = false;

    /// Column of the character at @p offset; the carriage returns dropped before
    /// it count, except the one of a CR LF line end, which an editor does not show.
    std::int64_t columnAt(std::size_t offset) const
    {
        return irregularColumns ? column[offset] : startColumn + static_cast<std::int64_t>(offset);
    }
};

/// Cuts a sheet into reads with the job's text rules (carriage returns dropped,
/// byte 26 ends the data, at most 255 characters a read), counting lines and
/// columns of the raw bytes as an editor shows them.
class SheetScanner {
public:
    enum class Result { Line, End, Error };

    explicit SheetScanner(ByteSource& source);
    ~SheetScanner();
    SheetScanner(const SheetScanner&) = delete;
    SheetScanner& operator=(const SheetScanner&) = delete;

    Result next(PlacedRead& read);

    /// The data ended at a byte 26 rather than at the end of the file.
    bool stoppedAtEndOfText() const { return m_stoppedAtEndOfText; }
    std::int64_t endOfTextLine() const { return m_endOfTextLine; }
    std::int64_t endOfTextColumn() const { return m_endOfTextColumn; }
    /// Where the data ended: the byte 26, or just past the file's last byte.
    std::int64_t endLine() const { return m_stoppedAtEndOfText ? m_endOfTextLine : m_line; }
    std::int64_t endColumn() const { return m_stoppedAtEndOfText ? m_endOfTextColumn : m_column; }
    /// Reads on past the byte 26: true when anything but blanks follows it.
    bool textAfterEndOfText();

private:
    bool followedByLineFeed(const char* run, std::size_t next, std::size_t available);

    ByteReader m_bytes;
    bool m_stoppedAtEndOfText = false;
    bool m_lastReadOpen = false; // the last read stopped at its limit, mid-line
    // A sheet may have more lines, or a line more bytes, than an int counts.
    std::int64_t m_line = 1;
    std::int64_t m_column = 1;
    std::int64_t m_endOfTextLine = 0;
    std::int64_t m_endOfTextColumn = 0;
};

} // namespace vellaro

// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// How a sheet is cut into reads and how one data line becomes one row of the step table.

#include "ByteReader.h"
#include "StepTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace vellaro {

class ByteSource;
class DebugTrace;

/// The bytes the text rules act on: a carriage return is dropped wherever it
/// stands, and the first byte 26 ends the data.
inline constexpr char kCarriageReturn = 13;
inline constexpr char kEndOfData = 26;

/// White space as a field's number is read past it: the C locale's isspace.
constexpr bool isSheetSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool isSheetDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

/// At most this many characters make one read; the rest of a longer line is
/// the next read.
inline constexpr std::size_t kMaxReadChars = 255;

/// Where the text rules next act in [@p start, @p start + @p size): the first
/// line feed (it ends a read), carriage return (dropped) or byte 26 (the end
/// of the data); @p start + @p size when there is none.
const char* nextTextRuleByte(const char* start, std::size_t size) noexcept;

/// Read 1 is the header; reads 2 to 257 are rows 0 to 255 of the step table;
/// read 258, whatever it holds, ends the reading pass.
inline constexpr int kLastDataRead = kSteps + 1;

/// The row read number @p read fills, or -1 for the header and past the last row.
constexpr int rowOfRead(int read) noexcept
{
    return read >= 2 && read <= kLastDataRead ? read - 2 : -1;
}

/// One read: at most 255 characters, the line feed included when present,
/// followed by a NUL. Bytes after an embedded NUL are part of the read but
/// invisible to the parser and the trace, as with any C string.
struct LineBuffer {
    static constexpr std::size_t kCapacity = kMaxReadChars + 1;
    std::array<char, kCapacity> text{};
    std::size_t length = 0;
};

/// Where the characters of one read stand in the file, as an editor shows
/// them (lines and columns 1-based, in bytes): for readers that place what
/// they find, such as the findings.
struct ReadPlacement {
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

/// Reads a sheet with the text rules: every carriage return is dropped and the
/// first byte 26 ends the data. The one cutter of sheets into reads: the job's
/// passes and the findings read through it.
class LineReader {
public:
    enum class Result { Line, End, Error };

    explicit LineReader(ByteSource& source);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /// The next read; with @p placement, also where it stands, which then must
    /// be asked for at every read.
    Result readLine(LineBuffer& line, ReadPlacement* placement = nullptr);
    /// Makes the whole sheet readable again from its first byte.
    bool rewind();

    /// With placement: whether the data ended at a byte 26 rather than at the
    /// end of the file, and where it ended (the byte 26, or just past the last byte).
    bool endedAtEndOfData() const { return m_ended; }
    std::int64_t endLine() const { return m_ended ? m_endOfDataLine : m_line; }
    std::int64_t endColumn() const { return m_ended ? m_endOfDataColumn : m_column; }
    /// After a byte 26: the bytes that follow it, one at a time (ByteReader::kEnd at the end).
    int byteAfterEnd() { return m_bytes.get(); }

private:
    void placeRun(ReadPlacement& at, std::size_t length, std::size_t run, bool lineFeed);
    void placeCarriageReturn(ReadPlacement& at, std::size_t length, const char* start,
                             std::size_t next, std::size_t available);

    ByteReader m_bytes;
    bool m_ended = false; // a byte 26 was read: nothing after it is data
    // Where the next read starts; a sheet may have more lines, or a line more
    // bytes, than an int counts.
    std::int64_t m_line = 1;
    std::int64_t m_column = 1;
    bool m_lastReadOpen = false; // the last read stopped at its limit, mid-line
    std::int64_t m_endOfDataLine = 0;
    std::int64_t m_endOfDataColumn = 0;
};

/// Value of the field starting at @p text: 255 for a leading "*", otherwise the
/// low 8 bits of the decimal integer read after optional white space and sign.
std::uint8_t fieldValue(const char* text) noexcept;

/// Writes the fields of @p text into row @p row of @p data, with the line and
/// cell records of line number @p lineNumber.
void parseDataLine(const char* text, int lineNumber, int row, StepTable& data, DebugTrace& trace);

/// How a pass over the sheet ended.
enum class PassResult { Done, ReadError, Cancelled };

/// The counting pass: every read of the whole sheet, so that a sheet that
/// cannot be read to its end gives no image, then back to its first byte.
/// @p cancelled is asked every 65536 reads.
PassResult countReads(LineReader& reader, std::int64_t& count,
                      const std::function<bool()>& cancelled = {});

/// The reading pass, from where @p reader stands (its first byte): each read
/// into @p line, then @p afterRead with its number (false cancels the pass),
/// then, for reads 2 to 257, its fields into @p data with their records in
/// @p trace. The pass is done at the end of the sheet or after read 258.
PassResult readRows(LineReader& reader, LineBuffer& line, StepTable& data, DebugTrace& trace,
                    const std::function<bool(int read)>& afterRead = {});

} // namespace vellaro

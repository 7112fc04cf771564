#pragma once
/// @file
/// How a sheet is cut into reads and how one data line becomes one row of the step table.

#include "ByteReader.h"
#include "StepTable.h"

#include <array>
#include <cstddef>
#include <memory>

namespace vellaro {

class ByteSource;
class DebugTrace;

/// One read: at most 255 characters, the line feed included when present,
/// followed by a NUL. Bytes after an embedded NUL are part of the read but
/// invisible to the parser and the trace, as with any C string.
struct LineBuffer {
    static constexpr std::size_t kCapacity = 256;
    std::array<char, kCapacity> text{};
    std::size_t length = 0;
};

/// Reads a sheet with the text rules: every carriage return is dropped and the
/// first byte 26 ends the data.
class LineReader {
public:
    enum class Result { Line, End, Error };

    explicit LineReader(ByteSource& source);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    Result readLine(LineBuffer& line);
    /// Makes the whole sheet readable again from its first byte.
    bool rewind();

private:
    ByteReader m_bytes;
    bool m_ended = false; // a byte 26 was read: nothing after it is data
};

/// Value of the field starting at @p text: 255 for a leading "*", otherwise the
/// low 8 bits of the decimal integer read after optional white space and sign.
std::uint8_t fieldValue(const char* text) noexcept;

/// Writes the fields of @p text into row @p row of @p data, with the line and
/// cell records of line number @p lineNumber.
void parseDataLine(const char* text, int lineNumber, int row, StepTable& data, DebugTrace& trace);

} // namespace vellaro

#pragma once
// What the two text forms share: reading records line by line, their hex
// digits, and gathering the bytes they give into the image.

#include "ByteReader.h"
#include "Dump.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellaro {

class ByteSource;

/// The records of a text dump: its lines that hold something, without their
/// line ends or surrounding blanks.
class RecordLines {
public:
    enum class Result { Line, End, TooLong, Error };
    /// Longer than any record of either form.
    static constexpr std::size_t kMaxLine = 1024;

    explicit RecordLines(ByteSource& source) : m_bytes(source) {}

    Result next(std::string& line);
    int lineNumber() const { return m_lineNumber; }
    /// Why reading stopped at a result other than Line and End, for @p form's reader.
    DumpResult failure(Result result, const char* form) const;

private:
    Result nextLine(std::string& line);

    ByteReader m_bytes;
    int m_lineNumber = 0;
};

/// The bytes written as hex digit pairs in @p text from @p offset on; nullopt
/// when a character is not a hex digit or a digit is left over.
std::optional<std::vector<std::uint8_t>> hexBytes(const std::string& text, std::size_t offset);

/// Collects the bytes of the records into the image, refusing an address given
/// twice with two values and a file that leaves an address of the image out.
class DumpBuilder {
public:
    explicit DumpBuilder(DumpFormat format) { m_dump.format = format; }

    /// False when @p address already holds another byte.
    bool put(std::uint64_t address, std::uint8_t byte);
    DumpResult finish() const;

private:
    Dump m_dump;
    std::bitset<kImageSize> m_given;
};

/// Messages the readers share.
std::string conflictMessage(std::uint64_t address);
std::string hexAddress(std::uint64_t address);

} // namespace vellaro

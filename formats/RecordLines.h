// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What the two text forms share: reading records line by line, their hex
/// digit pairs, and gathering the bytes they give into the image.

#include "ByteReader.h"
#include "Dump.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellaro {

class ByteSource;

/// The records of a text dump: the lines that start with the form's mark, as
/// written, without their line ends. Other lines (comments, blank lines, any
/// text) are passed over, as programmer tools pass them over. LF, CR LF and CR
/// all end a line; a UTF-8 byte-order mark before the first line is dropped.
class RecordLines {
public:
    enum class Result { Line, End, TooLong, Error };
    /// Longer than any record of either form.
    static constexpr std::size_t kMaxLine = 1024;

    /// @p form names the records in messages ("Intel HEX", "S").
    RecordLines(ByteSource& source, char mark, const char* form)
        : m_bytes(source), m_mark(mark), m_form(form)
    {
    }

    Result next(std::string& line);
    std::uint64_t lineNumber() const { return m_lineNumber; }
    /// Why reading stopped at a result other than Line and End.
    DumpResult failure(Result result) const;
    /// The first line after the current one that holds anything, 0 when none
    /// does; nullopt on a read error. Reads no further than that line's first
    /// byte: what follows may be huge (a sparse tail) and gives nothing.
    std::optional<std::uint64_t> firstLineHoldingSomething();
    /// Adds to @p result the note naming the first line passed over, if any.
    void addNotes(DumpResult& result) const;

private:
    /// The next byte with line ends made '\n'; ByteReader's kEnd or kError.
    int get();
    /// Passes over the rest of the current line; false on a read error.
    bool skipLine(int c);

    ByteReader m_bytes;
    char m_mark;
    const char* m_form;
    std::uint64_t m_lineNumber = 0;
    std::uint64_t m_firstPassedOver = 0;
    bool m_started = false;
    int m_pending = ByteReader::kEnd;
    bool m_hasPending = false;
};

/// The bytes written as hex digit pairs in @p text from @p offset on; nullopt
/// when a character is not a hex digit or a digit is left over.
std::optional<std::vector<std::uint8_t>> hexBytes(const std::string& text, std::size_t offset);

/// Collects the bytes of the records into the image, refusing an address given
/// twice with two values, wherever it lies, and a file that leaves an address
/// of the image out.
class DumpBuilder {
public:
    explicit DumpBuilder(DumpFormat format) { m_dump.format = format; }

    /// False when @p address already holds another byte.
    bool put(std::uint64_t address, std::uint8_t byte);
    DumpResult finish() const;

private:
    /// A run of bytes given beyond the image, kept in m_beyondBytes from @p offset.
    struct Run {
        std::uint64_t length = 0;
        std::size_t offset = 0;
    };
    bool putBeyond(std::uint64_t address, std::uint8_t byte);

    Dump m_dump;
    std::bitset<kImageSize> m_given;
    /// Records mostly follow each other, so runs stay few and each byte costs one.
    std::map<std::uint64_t, Run> m_beyond;
    std::vector<std::uint8_t> m_beyondBytes;
};

/// The note for a file that ends without its end record, @p endRecords naming them.
DumpNote missingEndRecordNote(const std::string& endRecords);

/// Messages the readers share.
std::string conflictMessage(std::uint64_t address);
std::string hexAddress(std::uint64_t address);

} // namespace vellaro

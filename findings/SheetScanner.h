// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The job's reads of a sheet, each with where its characters stand in the file.

#include "SheetReader.h"

#include <cstdint>

namespace vellaro {

class ByteSource;

/// One read as the job makes it, placed in the file.
struct PlacedRead : ReadPlacement {
    LineBuffer line;
};

/// The job's own reads of a sheet (the core's LineReader, with its text rules),
/// each placed as an editor shows it.
class SheetScanner {
public:
    enum class Result { Line, End, Error };

    explicit SheetScanner(ByteSource& source);
    ~SheetScanner();
    SheetScanner(const SheetScanner&) = delete;
    SheetScanner& operator=(const SheetScanner&) = delete;

    Result next(PlacedRead& read);

    /// The data ended at a byte 26 rather than at the end of the file.
    bool stoppedAtEndOfText() const { return m_reader.endedAtEndOfData(); }
    /// Where the data ended: the byte 26, or just past the file's last byte.
    std::int64_t endLine() const { return m_reader.endLine(); }
    std::int64_t endColumn() const { return m_reader.endColumn(); }
    /// Reads on past the byte 26: true when anything but blanks follows it.
    bool textAfterEndOfText();

private:
    LineReader m_reader;
};

} // namespace vellaro

// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The plain-text trace of one conversion, "debug.txt".

#include "FileError.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vellaro {

class ReplacementFile;

/// Writes the trace records with every line feed as CR LF. The file is
/// complete or untouched, as the image is: it replaces the old trace only on
/// close(). A trace that could not be created, or that failed to write, skips
/// its records: the conversion never depends on it.
class DebugTrace {
public:
    DebugTrace();
    ~DebugTrace();
    DebugTrace(const DebugTrace&) = delete;
    DebugTrace& operator=(const DebugTrace&) = delete;

    /// Starts a new trace that will replace @p path (a symbolic link there is
    /// replaced, never written through); false when it cannot be created.
    bool open(const std::string& path);
    bool isOpen() const { return m_file != nullptr; }
    /// After an open() that failed: what the system answered.
    FileError openError() const { return m_openError; }
    /// After a close() that failed: what the system answered.
    FileError writeError() const { return m_writeError; }
    /// Puts the trace in place; false when one was opened and could not be
    /// written, in which case the old file at its path is as it was unless
    /// inPlace() says otherwise. A file given as @p committedAlong (the image)
    /// is committed with it as one set (ReplacementFile::commitTogether), its
    /// outcome in that file.
    bool close(ReplacementFile* committedAlong = nullptr);
    /// After a close() that failed: whether the new trace took the old one's
    /// place all the same, its folder alone not flushed to disk.
    bool inPlace() const { return m_inPlace; }
    /// Drops the trace written so far; the old file stays as it was.
    void discard();

    void lineRecord(int lineNumber, const char* text);
    void cellRecord(int page, int row, int value);
    void pageRecord(int page);
    void imageByteRecord(int address, int value);
    void addressMapRecord(int step, int address);

private:
    /// Room for @p size more bytes, or nullptr when there is no trace to write.
    char* reserve(std::size_t size);
    void commit(char* end);
    void flush();

    std::unique_ptr<ReplacementFile> m_file;
    bool m_failed = false;
    bool m_inPlace = false;
    FileError m_openError = FileError::None;
    FileError m_writeError = FileError::None;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
};

} // namespace vellaro

#pragma once
/// @file
/// The plain-text trace of one conversion, "debug.txt".

#include <cstddef>
#include <memory>
#include <string>

namespace vellaro {

class OutputFile;

/// Writes the trace records with every line feed as CR LF. A trace that could
/// not be created, or that failed to write, skips its records silently: the
/// conversion never depends on it.
class DebugTrace {
public:
    DebugTrace();
    ~DebugTrace();
    DebugTrace(const DebugTrace&) = delete;
    DebugTrace& operator=(const DebugTrace&) = delete;

    /// Creates or truncates @p path, never through a symbolic link.
    bool open(const std::string& path);
    bool isOpen() const { return m_file != nullptr; }
    void close();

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

    std::unique_ptr<OutputFile> m_file;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
};

} // namespace vellaro

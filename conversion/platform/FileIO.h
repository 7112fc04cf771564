// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The files a conversion touches, over the operating system's
/// own calls so that every platform reads and writes the same bytes.

#include "FileError.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

namespace vellaro {

/// Raw bytes of a sheet.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    /// Reads up to @p size bytes: the count read, 0 at the end, -1 on a read error.
    virtual long long read(char* buffer, std::size_t size) = 0;
    /// Goes back to the first byte; false on failure.
    virtual bool rewind() = 0;
    /// The size the file system gives, without reading (a sparse file may be
    /// huge); -1 when the source has none.
    virtual long long size() { return -1; }
};

/// Opens a regular file for reading; nullptr when it cannot be opened, and
/// then @p why (when given) says what the system answered.
std::unique_ptr<ByteSource> openSheetFile(const std::string& path, FileError* why = nullptr);

/// What sameFile() compares of one name, looked up once, so that every output
/// of a run can be held against every input without asking the system again.
struct FileIdentity {
    std::string path;     ///< as given
    std::string resolved; ///< the full path, its folder resolved; empty when it cannot be
    bool exists = false;  ///< a file is behind the name, the one `volume` and `index` say
    unsigned long long volume = 0;
    unsigned long long index = 0;
};
FileIdentity fileIdentity(const std::string& path);

/// Whether @p a and @p b name one file, so that writing one would replace the
/// other: the same file reached through both names (links followed, hard
/// links included, and a folder that ignores case matching both spellings; on
/// Windows by volume and file index), or, for a name with no file behind it
/// yet, the same path once resolved (on Windows compared without regard to case).
bool sameFile(const FileIdentity& a, const FileIdentity& b);
bool sameFile(const std::string& a, const std::string& b);

/// @p path as the system's single-byte calls spell it, the form the last-file
/// block keeps: in the ANSI code page on Windows (a character it lacks becomes
/// "?"), unchanged elsewhere, where names are bytes already.
std::string systemNarrowPath(const std::string& path);
/// The reverse: a path kept in that form, in UTF-8.
std::string pathFromSystemNarrow(const std::string& narrowPath);

#ifdef _WIN32
/// @p path as the system's wide calls take it: the plain form is limited to
/// MAX_PATH characters, so a longer name goes in the extended form ("\\?\"),
/// made a full path.
std::wstring withinLengthLimit(std::wstring path);
#endif

/// Holds an image's name, and with it the files written beside the image,
/// against every other conversion (in this process or another) that would
/// write them, from tryAcquire() until it is destroyed: the files of one run
/// are one set. Released on its own when the process dies. On some systems it
/// holds the image's whole folder.
class ImageNameLock {
public:
    explicit ImageNameLock(const std::string& imagePath);
    ImageNameLock(const ImageNameLock&) = delete;
    ImageNameLock& operator=(const ImageNameLock&) = delete;
    ~ImageNameLock();

    /// Takes the name unless another holds it, without waiting: true once
    /// held, and also where the system offers no way to hold it.
    bool tryAcquire();

private:
    std::string m_imagePath;
    long long m_handle = -1;
    bool m_held = false;
};

/// A file that replaces its target in one step: the bytes go to a temporary
/// file in the target's folder (without a name until the commit, where the
/// system allows it, so that a process dying midway leaves nothing behind),
/// which takes the target's name only on commit. Until then the target keeps
/// its old bytes; a file not committed is removed. The temporary name is short
/// and drawn from the target's (see TemporaryName.h), and a new replacement
/// first removes the temporary files of its target that a dead process left.
class ReplacementFile {
public:
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    /// nullptr when an existing target is not writable or not a file (a link
    /// there is replaced, never followed), or the temporary file
    /// cannot be created or given the permissions of the target it replaces;
    /// then @p why (when given) says what the system answered.
    static std::unique_ptr<ReplacementFile> create(const std::string& target,
                                                   FileError* why = nullptr);

    /// Writes all of @p size bytes; false on failure.
    bool write(const char* bytes, std::size_t size);
    /// Flushes to disk and renames over the target; false on any failure, in
    /// which case the temporary file is gone and the target is as it was,
    /// unless the failure came after the rename (the folder could not be
    /// flushed), when the target holds the new bytes but may not after a power cut.
    bool commit();
    /// Commits each of @p files (nullptr ones skipped) as its commit() would,
    /// as one set: their flushes to disk overlap, and a folder they share is
    /// flushed once, after the last rename into it. Each one's outcome is then
    /// in committed(), replaced() and error().
    static void commitTogether(std::initializer_list<ReplacementFile*> files);
    /// Whether the last commit put the new bytes in place for good.
    bool committed() const { return m_committed; }
    /// Whether the last commit gave the target the new bytes, even when it
    /// then failed: without committed(), the folder could not be flushed.
    bool replaced() const { return m_replaced; }
    /// Removes the temporary file; the target is as it was.
    void discard();
    /// After a write() or commit() that failed: what the system answered.
    FileError error() const { return m_error; }

private:
    ReplacementFile(long long handle, std::string tempPath, std::string target)
        : m_handle(handle), m_tempPath(std::move(tempPath)), m_target(std::move(target))
    {
    }
    /// The steps of commitTogether(), each one passing over a file that failed before.
    void flushToDisk();
    void takeTargetName();

    long long m_handle;
    std::string m_tempPath;
    std::string m_target;
    std::size_t m_written = 0; ///< bytes written so far
    bool m_failed = false;
    bool m_committed = false;
    bool m_replaced = false;
    FileError m_error = FileError::None;
};

} // namespace vellaro

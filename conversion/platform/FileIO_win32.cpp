// SPDX-License-Identifier: MIT
#include "FileIO.h"
#include "PathParts.h"
#include "TemporaryName.h"
#include "Utf16.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <limits>

namespace vellaro {
namespace {

// A closed handle is kept as -1, which is also INVALID_HANDLE_VALUE.
constexpr long long kClosed = -1;

HANDLE handleOf(long long handle)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle));
}
long long storedHandle(HANDLE handle)
{
    return static_cast<long long>(reinterpret_cast<std::intptr_t>(handle));
}

} // namespace

std::wstring withinLengthLimit(std::wstring path)
{
    constexpr std::size_t kPlainLimit = MAX_PATH - 12; // what CreateDirectoryW allows
    if (path.size() < kPlainLimit || path.rfind(L"\\\\?\\", 0) == 0)
        return path;
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

namespace {

/// Our paths are UTF-8; the system's wide calls take UTF-16. An empty result
/// means the path cannot be named (empty, or not valid UTF-8).
std::wstring widePath(const std::string& path)
{
    std::wstring wide = wideFromUtf8(path).value_or(std::wstring());
    // A NUL inside the name would silently cut it short.
    if (wide.empty() || wide.find(L'\0') != std::wstring::npos)
        return {};
    return withinLengthLimit(std::move(wide));
}

/// What @p error, the last error of a call on a file, tells the user.
FileError fileErrorOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return FileError::NotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return FileError::FolderNotFound;
    case ERROR_DIRECTORY:
        return FileError::NotAFolder;
    case ERROR_ACCESS_DENIED:
        return FileError::AccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return FileError::InUse;
    case ERROR_FILENAME_EXCED_RANGE:
        return FileError::NameTooLong;
    case ERROR_CANT_RESOLVE_FILENAME:
        return FileError::LinkLoop;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return FileError::NoSpace;
    case ERROR_WRITE_PROTECT:
        return FileError::ReadOnlyDisk;
    case ERROR_TOO_MANY_OPEN_FILES:
        return FileError::TooManyOpenFiles;
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        return FileError::InputOutput;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return FileError::OutOfMemory;
    default:
        return FileError::Other;
    }
}

/// The same for a file being created, where a refusal is the folder's.
FileError createErrorOf(DWORD error)
{
    return error == ERROR_ACCESS_DENIED ? FileError::FolderNotWritable : fileErrorOf(error);
}

void tell(FileError* why, FileError error)
{
    if (why != nullptr)
        *why = error;
}

bool writeAll(HANDLE file, const char* bytes, std::size_t size)
{
    constexpr std::size_t kChunk = 1u << 30;
    while (size > 0) {
        const DWORD wanted = static_cast<DWORD>(size < kChunk ? size : kChunk);
        DWORD written = 0;
        if (!::WriteFile(file, bytes, wanted, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

/// The target's name as the temporary names are drawn from it: Windows names
/// ignore case, so "Seq.BIN" and "seq.bin" are one image.
std::string nameForTemporaries(const std::string& target)
{
    std::string name = fileNameOf(target);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

/// @p wide when it is plain ASCII, as every temporary name is; else empty.
std::string asciiOnly(const wchar_t* wide)
{
    std::string text;
    for (; *wide != L'\0'; ++wide) {
        if (*wide >= 0x80)
            return {};
        text += static_cast<char>(*wide);
    }
    return text;
}

/// Removes the temporary files of earlier replacements of @p target that no
/// process holds any more. A live one is open without sharing, so Windows
/// refuses to delete it; one that can be deleted was left by a process that
/// died. Other files are never touched.
void removeLeftovers(const std::string& target)
{
    const std::string folder = folderPrefixOf(target);
    const std::string name = nameForTemporaries(target);
    const std::wstring pattern = widePath(folder + temporaryNamePrefix(name) + "*");
    if (pattern.empty())
        return;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string foundName = asciiOnly(found.cFileName);
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                       FILE_ATTRIBUTE_READONLY)) == 0 &&
            isTemporaryNameOf(foundName, name))
            ::DeleteFileW(widePath(folder + foundName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

/// An existing target must be a plain file we may write and replace: not a
/// folder, not marked read-only, and not held open by someone who forbids it.
/// FileError::None when it may be replaced.
FileError existingTargetRefusal(const std::wstring& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // Nothing there yet; a missing folder makes the temporary file fail later.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return FileError::None;
        return fileErrorOf(error);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileError::IsFolder;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return FileError::ReadOnlyFile;
    // The rename needs delete access to the old file, writing needs write access:
    // ask for both now so a locked image fails here and not after the work is done.
    // A link at the name is opened itself: the rename replaces it, never its target.
    const HANDLE probe =
        ::CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return fileErrorOf(::GetLastError());
    ::CloseHandle(probe);
    return FileError::None;
}

class FileSource final : public ByteSource {
public:
    explicit FileSource(HANDLE file) : m_file(file) {}
    ~FileSource() override { ::CloseHandle(m_file); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    long long read(char* buffer, std::size_t size) override
    {
        const DWORD wanted = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
        DWORD count = 0;
        if (!::ReadFile(m_file, buffer, wanted, &count, nullptr))
            return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
        return count;
    }

    bool rewind() override
    {
        LARGE_INTEGER start{};
        return ::SetFilePointerEx(m_file, start, nullptr, FILE_BEGIN) != 0;
    }

    long long size() override
    {
        LARGE_INTEGER size{};
        return ::GetFileSizeEx(m_file, &size) ? size.QuadPart : -1;
    }

private:
    HANDLE m_file;
};

} // namespace

std::unique_ptr<ByteSource> openSheetFile(const std::string& path, FileError* why)
{
    const std::wstring wide = widePath(path);
    if (wide.empty()) {
        tell(why, FileError::NotFound);
        return nullptr;
    }
    // Others may keep the sheet open, even for writing, as with the C library's fopen.
    const HANDLE file =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        tell(why, fileErrorOf(::GetLastError()));
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        tell(why, (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileError::IsFolder
                                                                          : FileError::NotRegular);
        ::CloseHandle(file);
        return nullptr;
    }
    return std::make_unique<FileSource>(file);
}

namespace {

/// The full form of @p path, or empty.
std::wstring fullPathOf(const std::wstring& path)
{
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return {};
    full.resize(length);
    return full;
}

/// Volume and file index of the file at @p path, links followed; false when
/// there is none. Opened with no access at all, so even a file locked against
/// every sharing answers.
bool identityOf(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info)
{
    const HANDLE file =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    return known;
}

} // namespace

FileIdentity fileIdentity(const std::string& path)
{
    FileIdentity identity;
    identity.path = path;
    const std::wstring wide = widePath(path);
    if (wide.empty())
        return identity; // a name no file can have matches only itself
    identity.resolved = utf8FromWide(fullPathOf(wide)).value_or(std::string());
    BY_HANDLE_FILE_INFORMATION info{};
    if (identityOf(wide, info)) {
        identity.exists = true;
        identity.volume = info.dwVolumeSerialNumber;
        identity.index =
            (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    }
    return identity;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b)
{
    if (a.path == b.path)
        return true;
    if (!a.resolved.empty() && !b.resolved.empty()) {
        const std::wstring first = wideFromUtf8(a.resolved).value_or(std::wstring());
        const std::wstring second = wideFromUtf8(b.resolved).value_or(std::wstring());
        if (::CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                                   static_cast<int>(second.size()), TRUE) == CSTR_EQUAL)
            return true;
    }
    return a.exists && b.exists && a.volume == b.volume && a.index == b.index;
}

bool sameFile(const std::string& a, const std::string& b)
{
    return a == b || sameFile(fileIdentity(a), fileIdentity(b));
}

std::string systemNarrowPath(const std::string& path)
{
    const std::wstring wide = wideFromUtf8(path).value_or(std::wstring());
    if (wide.empty() || wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return path;
    const int wideSize = static_cast<int>(wide.size());
    const int narrowSize = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                                                 wideSize, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(std::max(narrowSize, 0)), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, narrow.data(),
                          narrowSize, nullptr, nullptr);
    return narrow;
}

std::string pathFromSystemNarrow(const std::string& narrowPath)
{
    if (narrowPath.empty() ||
        narrowPath.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int size = static_cast<int>(narrowPath.size());
    const int wideSize = ::MultiByteToWideChar(CP_ACP, 0, narrowPath.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(wideSize, 0)), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, narrowPath.data(), size, wide.data(), wideSize);
    const int utf8Size =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(utf8Size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, utf8.data(), utf8Size, nullptr,
                          nullptr);
    return utf8;
}

namespace {

/// The name of the mutex that stands for the image at @p imagePath: one for
/// every spelling of its path, since Windows names ignore case.
std::wstring imageMutexName(const std::string& imagePath)
{
    std::wstring full = fullPathOf(widePath(imagePath));
    if (full.empty())
        return {};
    ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    // A mutex name is short and may hold no "\": it carries a digest of the path.
    std::uint64_t digest = 14695981039346656037ull;
    for (const wchar_t c : full) {
        digest ^= static_cast<std::uint16_t>(c);
        digest *= 1099511628211ull;
    }
    wchar_t name[48];
    ::swprintf(name, 48, L"vellaro-image-%016llx", static_cast<unsigned long long>(digest));
    return name;
}

} // namespace

ImageNameLock::ImageNameLock(const std::string& imagePath) : m_imagePath(imagePath) {}

ImageNameLock::~ImageNameLock()
{
    if (m_handle == kClosed)
        return;
    if (m_held)
        ::ReleaseMutex(handleOf(m_handle));
    ::CloseHandle(handleOf(m_handle));
}

bool ImageNameLock::tryAcquire()
{
    if (m_held)
        return true;
    if (m_handle == kClosed) {
        const std::wstring name = imageMutexName(m_imagePath);
        const HANDLE mutex = name.empty() ? nullptr : ::CreateMutexW(nullptr, FALSE, name.c_str());
        if (mutex == nullptr)
            return true; // nothing to lock with; the conversion goes on unheld
        m_handle = storedHandle(mutex);
    }
    // A holder that died leaves the mutex abandoned, and so free.
    const DWORD waited = ::WaitForSingleObject(handleOf(m_handle), 0);
    m_held = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    return m_held || waited == WAIT_FAILED;
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

std::unique_ptr<ReplacementFile> ReplacementFile::create(const std::string& named, FileError* why)
{
    // Made whole now: the current folder may change before the commit or the
    // discard (the system's file dialogs change it), and a relative name would
    // then rename or remove a file of another folder, leaving ours behind.
    const std::wstring full = fullPathOf(wideFromUtf8(named).value_or(std::wstring()));
    const std::string target =
        full.empty() ? named : utf8FromWide(full).value_or(named);
    const std::wstring wideTarget = widePath(target);
    const FileError refusal =
        wideTarget.empty() ? FileError::FolderNotFound : existingTargetRefusal(wideTarget);
    if (refusal != FileError::None) {
        tell(why, refusal);
        return nullptr;
    }

    removeLeftovers(target);
    const std::string folder = folderPrefixOf(target);
    const std::string name = nameForTemporaries(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string tempPath = folder + temporaryName(name, uniqueTemporaryNumber());
        const std::wstring wideTemp = widePath(tempPath);
        // Shared with no one, so no other job can delete it as a leftover.
        const HANDLE file = ::CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return std::unique_ptr<ReplacementFile>(
                new ReplacementFile(storedHandle(file), tempPath, target));
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            tell(why, createErrorOf(error));
            return nullptr;
        }
    }
    tell(why, FileError::Other);
    return nullptr;
}

bool ReplacementFile::write(const char* bytes, std::size_t size)
{
    if (m_handle == kClosed || m_failed)
        return false;
    if (!writeAll(handleOf(m_handle), bytes, size)) {
        m_failed = true;
        m_error = fileErrorOf(::GetLastError());
    }
    return !m_failed;
}

bool ReplacementFile::commit()
{
    commitTogether({this});
    return m_committed;
}

// Each file of the set is committed in turn. Its bytes are on disk before it
// takes its target's name, and the rename is written through, so a crash at
// any instant leaves each target old or new and success is told only once
// the names are on disk. There is no folder to flush once for the set, nor a
// way to start a file's writeback without waiting for it; and the file is
// closed for its rename, so it is renamed at once, before another conversion
// of its target could take it for a leftover.
void ReplacementFile::commitTogether(std::initializer_list<ReplacementFile*> files)
{
    for (ReplacementFile* file : files) {
        if (file == nullptr || file->m_handle == kClosed)
            continue;
        file->flushToDisk();
        file->takeTargetName();
        file->m_committed = file->m_replaced;
    }
}

void ReplacementFile::flushToDisk()
{
    const HANDLE file = handleOf(m_handle);
    m_handle = kClosed;
    if (!m_failed && ::FlushFileBuffers(file) == 0) {
        m_failed = true;
        m_error = fileErrorOf(::GetLastError());
    }
    // Closed before the rename, which a file open without sharing refuses.
    if (::CloseHandle(file) == 0 && !m_failed) {
        m_failed = true;
        m_error = fileErrorOf(::GetLastError());
    }
}

void ReplacementFile::takeTargetName()
{
    const std::wstring wideTemp = widePath(m_tempPath);
    // Write-through: the call returns once the new name is on disk.
    m_replaced = !m_failed && ::MoveFileExW(wideTemp.c_str(), widePath(m_target).c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!m_replaced) {
        if (m_error == FileError::None)
            m_error = fileErrorOf(::GetLastError());
        m_failed = true;
        ::DeleteFileW(wideTemp.c_str());
    }
    m_tempPath.clear();
}

void ReplacementFile::discard()
{
    if (m_handle != kClosed) {
        ::CloseHandle(handleOf(m_handle));
        m_handle = kClosed;
    }
    if (!m_tempPath.empty()) {
        ::DeleteFileW(widePath(m_tempPath).c_str());
        m_tempPath.clear();
    }
}

} // namespace vellaro

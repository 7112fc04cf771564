// SPDX-License-Identifier: MIT
#include "FileIO.h"
#include "PathParts.h"
#include "TemporaryName.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace vellaro {
namespace {

int fdOf(long long handle)
{
    return static_cast<int>(handle);
}

bool writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

/// The folder to open for @p path: "." for a name in the current folder.
std::string folderOf(const std::string& path)
{
    std::string folder = folderPrefixOf(path);
    if (folder.empty())
        return ".";
    if (folder.size() > 1)
        folder.pop_back();
    return folder;
}

/// What @p error, the errno of a call on a file in @p folder, tells the user.
FileError fileErrorOf(int error, const std::string& folder)
{
    switch (error) {
    case ENOENT:
        return FileError::NotFound;
    case ENOTDIR:
        return FileError::NotAFolder;
    case EISDIR:
        return FileError::IsFolder;
    case EACCES:
    case EPERM:
        return FileError::AccessDenied;
    case ENAMETOOLONG:
        return FileError::NameTooLong;
    case ELOOP:
        return FileError::LinkLoop;
    case ENOSPC: {
        // The same error for a disk without space and one without inodes.
        struct statvfs disk {};
        const bool noInode =
            ::statvfs(folder.c_str(), &disk) == 0 && disk.f_files > 0 && disk.f_ffree == 0;
        return noInode ? FileError::NoInode : FileError::NoSpace;
    }
    case EDQUOT:
        return FileError::QuotaExceeded;
    case EROFS:
        return FileError::ReadOnlyDisk;
    case EMFILE:
    case ENFILE:
        return FileError::TooManyOpenFiles;
    case EIO:
        return FileError::InputOutput;
    case ENOMEM:
        return FileError::OutOfMemory;
    case ETXTBSY:
    case EBUSY:
        return FileError::InUse;
    case ENXIO:
    case ENODEV:
        return FileError::NotRegular;
    default:
        return FileError::Other;
    }
}

/// The same for a file being created in @p folder, where a missing name is a
/// missing folder and a refusal is the folder's.
FileError createErrorOf(int error, const std::string& folder)
{
    if (error == ENOENT)
        return FileError::FolderNotFound;
    if (error == EACCES || error == EPERM)
        return FileError::FolderNotWritable;
    return fileErrorOf(error, folder);
}

void tell(FileError* why, FileError error)
{
    if (why != nullptr)
        *why = error;
}

/// Calls @p make with fresh temporary names for @p target until one does not
/// exist yet; the name taken goes to @p name. Returns what @p make returned
/// last (< 0: failed).
template <class Make>
int createUniquelyNamed(const std::string& target, Make make, std::string& name)
{
    const std::string folder = folderOf(target) + "/";
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = folder + temporaryName(fileNameOf(target), uniqueTemporaryNumber());
        const int result = make(name);
        if (result >= 0 || errno != EEXIST) {
            if (result < 0)
                name.clear();
            return result;
        }
    }
    name.clear();
    return -1;
}

/// Removes the temporary files of earlier replacements of @p target that no
/// process holds any more: each is locked by its writer for as long as it is
/// written, so one that can be locked was left by a process that died. Other
/// files are never touched.
void removeLeftovers(const std::string& target)
{
    DIR* folder = ::opendir(folderOf(target).c_str());
    if (folder == nullptr)
        return;
    const int folderFd = ::dirfd(folder);
    const std::string targetName = fileNameOf(target);
    while (const dirent* entry = ::readdir(folder)) {
        if (!isTemporaryNameOf(entry->d_name, targetName))
            continue;
        const int fd =
            ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(folder);
}

/// Marks a temporary file as one being written. A file system without locks
/// refuses; then no one can lock a leftover either, and none is removed.
void lockAsLive(int fd)
{
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

/// Opens a new temporary file for @p target under a name of its own, locked as
/// a live one; -1 on failure.
int createNamedTemporary(const std::string& target, std::string& tempPath)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = createUniquelyNamed(
            target,
            [](const std::string& name) {
                return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0666);
            },
            tempPath);
        if (fd < 0)
            return -1;
        // Between the create and the lock another job may take the new file for a
        // leftover and remove it: then the name is gone and another is drawn.
        // Where there are no locks, no one can take a file for a leftover.
        lockAsLive(fd);
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            // The file is ours and named: it must not outlive this failure.
            const int error = errno;
            ::unlink(tempPath.c_str());
            ::close(fd);
            tempPath.clear();
            errno = error;
            return -1;
        }
        if (info.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    tempPath.clear();
    errno = EEXIST;
    return -1;
}

/// Makes the renames into the folder @p fd last across a power cut. A file
/// system that cannot flush a folder offers nothing to check; any other
/// failure is one.
bool syncFolder(int fd)
{
    int result;
    while ((result = ::fsync(fd)) != 0 && errno == EINTR) {
    }
    return result == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP;
}

/// The folders of one commit, each flushed once however many files were
/// renamed into it, under whatever spelling.
class FolderFlushes {
public:
    /// Whether @p folder is on disk with its renames. A folder that cannot be
    /// opened for it (no read permission) offers nothing to check.
    bool flush(const std::string& folder)
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return true;
        struct stat info {};
        const bool known = ::fstat(fd, &info) == 0;
        for (const Folder& flushed : m_folders) {
            if (known && flushed.device == info.st_dev && flushed.inode == info.st_ino) {
                ::close(fd);
                return flushed.synced;
            }
        }
        const bool synced = syncFolder(fd);
        ::close(fd);
        if (known)
            m_folders.push_back({info.st_dev, info.st_ino, synced});
        return synced;
    }

private:
    struct Folder {
        dev_t device;
        ino_t inode;
        bool synced;
    };
    std::vector<Folder> m_folders;
};

/// Starts writing @p fd's bytes to disk without waiting, so that the waits of
/// the files of one commit overlap. Only a hint: the flush that follows is
/// what counts.
void startWriteback(int fd)
{
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

/// Gives the new file @p fd the permissions of the file it replaces; false
/// when it does not have them afterwards, so that a replaced image never comes
/// back more open (or more closed) than it was. A file system without
/// permissions shows the same ones for both and passes.
bool takeMode(int fd, unsigned mode)
{
    ::fchmod(fd, mode);
    struct stat info {};
    return ::fstat(fd, &info) == 0 && (info.st_mode & 0777) == (mode & 0777);
}

class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd) : m_fd(fd) {}
    ~FileSource() override { ::close(m_fd); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    long long read(char* buffer, std::size_t size) override
    {
        for (;;) {
            const ssize_t count = ::read(m_fd, buffer, size);
            if (count >= 0 || errno != EINTR)
                return count;
        }
    }
    bool rewind() override { return ::lseek(m_fd, 0, SEEK_SET) == 0; }
    long long size() override
    {
        struct stat info {};
        return ::fstat(m_fd, &info) == 0 ? static_cast<long long>(info.st_size) : -1;
    }

private:
    int m_fd;
};

/// Keeps @p fd, opened with O_NONBLOCK, only when it is a regular file, and
/// then makes it blocking again; otherwise closes it.
FileError keepIfRegularFile(int fd, const std::string& path)
{
    struct stat info {};
    FileError error = FileError::None;
    if (::fstat(fd, &info) != 0)
        error = fileErrorOf(errno, folderOf(path));
    else if (S_ISDIR(info.st_mode))
        error = FileError::IsFolder;
    else if (!S_ISREG(info.st_mode))
        error = FileError::NotRegular;
    else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = fileErrorOf(errno, folderOf(path));
    if (error != FileError::None)
        ::close(fd);
    return error;
}

} // namespace

std::unique_ptr<ByteSource> openSheetFile(const std::string& path, FileError* why)
{
    // Without O_NONBLOCK a FIFO with no writer would block the open itself,
    // before it could be told from a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        tell(why, fileErrorOf(errno, folderOf(path)));
        return nullptr;
    }
    if (const FileError error = keepIfRegularFile(fd, path); error != FileError::None) {
        tell(why, error);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd);
}

namespace {

/// @p path with its folder resolved (links, "." and ".."); empty when the
/// folder cannot be resolved.
std::string resolvedPath(const std::string& path)
{
    char folder[PATH_MAX];
    if (::realpath(folderOf(path).c_str(), folder) == nullptr)
        return {};
    return std::string(folder) + "/" + fileNameOf(path);
}

} // namespace

FileIdentity fileIdentity(const std::string& path)
{
    FileIdentity identity;
    identity.path = path;
    identity.resolved = resolvedPath(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        identity.exists = true;
        identity.volume = static_cast<unsigned long long>(info.st_dev);
        identity.index = static_cast<unsigned long long>(info.st_ino);
    }
    return identity;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b)
{
    if (a.path == b.path)
        return true;
    if (a.exists && b.exists)
        return a.volume == b.volume && a.index == b.index;
    return !a.resolved.empty() && a.resolved == b.resolved;
}

bool sameFile(const std::string& a, const std::string& b)
{
    return a == b || sameFile(fileIdentity(a), fileIdentity(b));
}

std::string systemNarrowPath(const std::string& path)
{
    return path;
}

std::string pathFromSystemNarrow(const std::string& narrowPath)
{
    return narrowPath;
}

ImageNameLock::ImageNameLock(const std::string& imagePath) : m_imagePath(imagePath) {}

ImageNameLock::~ImageNameLock()
{
    if (m_handle >= 0)
        ::close(fdOf(m_handle)); // and so unlocks
}

// The lock is on the image's folder, the one name every spelling of the
// image's path shares; it needs no file of its own and goes with the process.
bool ImageNameLock::tryAcquire()
{
    if (m_held)
        return true;
    if (m_handle < 0) {
        const int fd = ::open(folderOf(m_imagePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return m_held = true; // nothing to lock with; the conversion goes on unheld
        m_handle = fd;
    }
    if (::flock(fdOf(m_handle), LOCK_EX | LOCK_NB) == 0)
        return m_held = true;
    if (errno == EWOULDBLOCK || errno == EINTR)
        return false;
    return m_held = true; // a file system without locks
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

std::unique_ptr<ReplacementFile> ReplacementFile::create(const std::string& target, FileError* why)
{
    const std::string folder = folderOf(target);
    const auto refuse = [&](FileError error) {
        tell(why, error);
        return nullptr;
    };
    // An existing file keeps its permissions; a new one gets what the umask allows.
    std::optional<unsigned> mode;
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return refuse(FileError::IsFolder);
        if (S_ISREG(info.st_mode)) {
            if ((info.st_mode & 0222) == 0)
                return refuse(FileError::ReadOnlyFile);
            if (::access(target.c_str(), W_OK) != 0)
                return refuse(fileErrorOf(errno, folder));
            mode = info.st_mode & 07777;
        } else if (!S_ISLNK(info.st_mode)) {
            return refuse(FileError::NotRegular); // no file of ours to replace
        }
    } else if (errno != ENOENT) {
        return refuse(createErrorOf(errno, folder));
    }

    removeLeftovers(target);
#ifdef O_TMPFILE
    // A file without a name until its commit: a process that dies before then
    // leaves nothing behind. The name is given through /proc at commit.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Locked before it has a name, so no one ever sees it as a leftover.
            lockAsLive(fd);
            if (mode && !takeMode(fd, *mode)) {
                const int error = errno;
                ::close(fd);
                return refuse(fileErrorOf(error, folder));
            }
            return std::unique_ptr<ReplacementFile>(new ReplacementFile(fd, "", target));
        }
        // Not every file system has unnamed files; anything else is a real refusal.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return refuse(createErrorOf(errno, folder));
    }
#endif
    std::string tempPath;
    const int fd = createNamedTemporary(target, tempPath);
    if (fd < 0)
        return refuse(createErrorOf(errno, folder));
    if (mode && !takeMode(fd, *mode)) {
        const int error = errno;
        ::close(fd);
        ::unlink(tempPath.c_str());
        return refuse(fileErrorOf(error, folder));
    }
    return std::unique_ptr<ReplacementFile>(new ReplacementFile(fd, tempPath, target));
}

bool ReplacementFile::write(const char* bytes, std::size_t size)
{
    if (m_handle < 0 || m_failed)
        return false;
    if (!writeAll(fdOf(m_handle), bytes, size)) {
        m_failed = true;
        m_error = fileErrorOf(errno, folderOf(m_target));
    }
    m_written += size;
    return !m_failed;
}

bool ReplacementFile::commit()
{
    commitTogether({this});
    return m_committed;
}

// The order keeps each target old or new whatever instant a crash or a power
// cut comes at: a file takes its target's name only once its own bytes are on
// disk, so a name never points to bytes that may be lost, and the old file
// keeps the name until then; success is told only once every folder renamed
// into is on disk. Between those steps the files wait together: their
// writebacks are started at once, so the first flush's wait covers most of
// the others', and a folder is flushed once for all the renames into it.
void ReplacementFile::commitTogether(std::initializer_list<ReplacementFile*> files)
{
    std::vector<ReplacementFile*> pending;
    for (ReplacementFile* file : files) {
        if (file != nullptr && file->m_handle >= 0) {
            file->m_committed = file->m_replaced = false;
            pending.push_back(file);
        }
    }
    for (ReplacementFile* file : pending) {
        if (!file->m_failed)
            startWriteback(fdOf(file->m_handle));
    }
    // The largest first: the smaller ones reach the disk while it is waited
    // for, and their own flushes then find little left to write.
    std::vector<ReplacementFile*> largestFirst = pending;
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [](const ReplacementFile* a, const ReplacementFile* b) {
                         return a->m_written > b->m_written;
                     });
    for (ReplacementFile* file : largestFirst)
        file->flushToDisk();
    for (ReplacementFile* file : pending)
        file->takeTargetName();
    FolderFlushes folders;
    for (ReplacementFile* file : pending)
        file->m_committed = file->m_replaced && folders.flush(folderOf(file->m_target));
}

// fsync rather than fdatasync: a new file's size and blocks are new, so
// fdatasync writes its inode all the same and waits as long; fsync also
// carries the permissions taken from the old file.
void ReplacementFile::flushToDisk()
{
    if (m_failed)
        return;
    int result;
    while ((result = ::fsync(fdOf(m_handle))) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        m_failed = true;
        m_error = fileErrorOf(errno, folderOf(m_target));
    }
}

void ReplacementFile::takeTargetName()
{
    const int fd = fdOf(m_handle);
    m_handle = -1;
    bool named = !m_failed;
    if (named && m_tempPath.empty()) {
        // An unnamed file gets a hidden name beside the target just before the rename.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        named = createUniquelyNamed(
                    m_target,
                    [&self](const std::string& name) {
                        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(),
                                        AT_SYMLINK_FOLLOW);
                    },
                    m_tempPath) == 0;
    }
    // The file stays open, and so locked, until it has the target's name: no
    // other job can take it for a leftover meanwhile. Its bytes are on disk
    // already, so closing it cannot lose any.
    m_replaced = named && ::rename(m_tempPath.c_str(), m_target.c_str()) == 0;
    if (!m_replaced && !m_failed) {
        m_failed = true;
        m_error = fileErrorOf(errno, folderOf(m_target));
    }
    if (!m_replaced && !m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    ::close(fd);
    m_tempPath.clear();
}

void ReplacementFile::discard()
{
    if (m_handle >= 0) {
        ::close(fdOf(m_handle));
        m_handle = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

} // namespace vellaro

#include "FileIO.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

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

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// A read-only file stays read-only even for a user (root) the system would let through.
bool isWritable(const std::string& path, const struct stat& info)
{
    return (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

/// "<folder>/.<name>." for the hidden temporary names beside @p target.
std::string temporaryPrefix(const std::string& target)
{
    return folderOf(target) + "/." + nameOf(target) + ".";
}

/// Calls @p make with fresh names after @p prefix until one does not exist yet;
/// the name taken goes to @p name. Returns what @p make returned last (< 0: failed).
template <class Make>
int createUniquelyNamed(const std::string& prefix, Make make, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(entropy());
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

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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

private:
    int m_fd;
};

} // namespace

std::unique_ptr<ByteSource> openSheetFile(const std::string& path)
{
    // Without O_NONBLOCK a FIFO with no writer would block the open itself,
    // before it could be told from a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd);
}

std::string systemNarrowPath(const std::string& path)
{
    return path;
}

OutputFile::~OutputFile()
{
    close();
}

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path)
{
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<OutputFile>(new OutputFile(fd));
}

bool OutputFile::write(const char* bytes, std::size_t size)
{
    return m_handle >= 0 && writeAll(fdOf(m_handle), bytes, size);
}

bool OutputFile::close()
{
    if (m_handle < 0)
        return true;
    const bool closed = ::close(fdOf(m_handle)) == 0;
    m_handle = -1;
    return closed;
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

std::unique_ptr<ReplacementFile> ReplacementFile::create(const std::string& target)
{
    // An existing file keeps its permissions; a new one gets what the umask allows.
    unsigned mode = 0;
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return nullptr;
        if (S_ISREG(info.st_mode)) {
            if (!isWritable(target, info))
                return nullptr;
            mode = info.st_mode & 07777;
        }
    } else if (errno != ENOENT) {
        return nullptr;
    }

#ifdef O_TMPFILE
    // A file without a name until its commit: a process that dies before then
    // leaves nothing behind. The name is given through /proc at commit.
    if (::access("/proc/self/fd", X_OK) == 0) {
        const int fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (mode != 0)
                ::fchmod(fd, mode);
            return std::unique_ptr<ReplacementFile>(new ReplacementFile(fd, "", target));
        }
        // Not every file system has unnamed files; anything else is a real refusal.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return nullptr;
    }
#endif
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    std::string tempPath;
    const int fd = createUniquelyNamed(
        temporaryPrefix(target),
        [flags](const std::string& name) { return ::open(name.c_str(), flags, 0666); }, tempPath);
    if (fd < 0)
        return nullptr;
    if (mode != 0)
        ::fchmod(fd, mode);
    return std::unique_ptr<ReplacementFile>(new ReplacementFile(fd, tempPath, target));
}

bool ReplacementFile::write(const char* bytes, std::size_t size)
{
    if (m_handle < 0 || m_failed)
        return false;
    if (!writeAll(fdOf(m_handle), bytes, size))
        m_failed = true;
    return !m_failed;
}

bool ReplacementFile::commit()
{
    if (m_handle < 0)
        return false;
    const int fd = fdOf(m_handle);
    m_handle = -1;
    bool synced = !m_failed && ::fsync(fd) == 0;
    if (synced && m_tempPath.empty()) {
        // An unnamed file gets a hidden name beside the target just before the rename.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        synced = createUniquelyNamed(
                     temporaryPrefix(m_target),
                     [&self](const std::string& name) {
                         return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(),
                                         AT_SYMLINK_FOLLOW);
                     },
                     m_tempPath) == 0;
    }
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || ::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        if (!m_tempPath.empty())
            ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        return false;
    }
    m_tempPath.clear();
    // The rename is what replaces the old image; make it last across a power cut.
    syncFolder(folderOf(m_target));
    return true;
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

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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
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

    static std::atomic<unsigned> counter{0};
    std::random_device entropy;
    const std::string prefix = folderOf(target) + "/." + nameOf(target) + ".";
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string tempPath = prefix + std::to_string(::getpid()) + "-" +
                                     std::to_string(counter++) + "-" + std::to_string(entropy());
        const int fd =
            ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (mode != 0)
                ::fchmod(fd, mode);
            return std::unique_ptr<ReplacementFile>(new ReplacementFile(fd, tempPath, target));
        }
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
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
    const bool synced = !m_failed && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed || ::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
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

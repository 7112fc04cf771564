// SPDX-License-Identifier: MIT
// Preloaded into the converter to make the system calls that cannot be made
// to fail from outside fail on demand:
//   VELLARO_FAIL_FOLDER_FSYNC  fsync() of a folder fails with EIO;
//   VELLARO_FAIL_FOLDER_FSYNC_AFTER=NAME  only the fsync() of a folder that a
//                              file called NAME was renamed into fails;
//   VELLARO_FAIL_FCHMOD        fchmod() fails with EPERM;
//   VELLARO_FAIL_OPEN=NAME:ERRNO  opening a file called NAME fails with that errno;
//   VELLARO_FAIL_SECOND_READ=NAME  the reads of the second opening of NAME fail with EIO;
//   VELLARO_NO_TMPFILE         no unnamed temporary files (O_TMPFILE fails with EOPNOTSUPP);
//   VELLARO_FAIL_FSTAT_NEW     fstat() of a file just created with O_EXCL fails with EIO.

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <class Function> Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

/// The folder a file was renamed into under the name VELLARO_FAIL_FOLDER_FSYNC_AFTER asks for.
bool g_renamedToFaultyName = false;
struct stat g_faultyFolder {};

/// VELLARO_FAIL_SECOND_READ: how often its file was opened, and the descriptor whose reads fail.
int g_openings = 0;
int g_failingReads = -1;
/// VELLARO_FAIL_FSTAT_NEW: the descriptor of the file created last.
int g_created = -1;

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

/// The errno VELLARO_FAIL_OPEN gives an opening of @p path, or 0.
int openFault(const char* path)
{
    const char* fault = std::getenv("VELLARO_FAIL_OPEN");
    const char* colon = fault ? std::strrchr(fault, ':') : nullptr;
    if (colon == nullptr || std::string(fault, colon) != baseName(path))
        return 0;
    return std::atoi(colon + 1);
}

int faultyOpen(int (*next)(const char*, int, ...), const char* path, int flags, mode_t mode)
{
    if (const int error = openFault(path)) {
        errno = error;
        return -1;
    }
#ifdef O_TMPFILE
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("VELLARO_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
#endif
    const int fd = next(path, flags, mode);
    const char* second = std::getenv("VELLARO_FAIL_SECOND_READ");
    if (fd >= 0 && second && std::strcmp(baseName(path), second) == 0 && ++g_openings == 2)
        g_failingReads = fd;
    if (fd >= 0 && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL))
        g_created = fd;
    return fd;
}

mode_t modeArgument(int flags, va_list arguments)
{
    bool takesMode = (flags & O_CREAT) != 0;
#ifdef O_TMPFILE
    takesMode = takesMode || (flags & O_TMPFILE) == O_TMPFILE;
#endif
    return takesMode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" int rename(const char* from, const char* to)
{
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    const int result = next(from, to);
    const char* name = std::getenv("VELLARO_FAIL_FOLDER_FSYNC_AFTER");
    if (result == 0 && name != nullptr && std::strcmp(baseName(to), name) == 0) {
        const std::string folder(to, baseName(to));
        g_renamedToFaultyName =
            ::stat(folder.empty() ? "." : folder.c_str(), &g_faultyFolder) == 0;
    }
    return result;
}

namespace {

bool isFaultyFolder(const struct stat& folder)
{
    return std::getenv("VELLARO_FAIL_FOLDER_FSYNC") != nullptr ||
           (g_renamedToFaultyName && folder.st_dev == g_faultyFolder.st_dev &&
            folder.st_ino == g_faultyFolder.st_ino);
}

} // namespace

extern "C" int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && isFaultyFolder(info)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

extern "C" int fchmod(int fd, mode_t mode)
{
    static const auto next = real<int (*)(int, mode_t)>("fchmod");
    if (std::getenv("VELLARO_FAIL_FCHMOD") != nullptr) {
        errno = EPERM;
        return -1;
    }
    return next(fd, mode);
}

#define VELLARO_INTERPOSE_OPEN(name)                                                               \
    extern "C" int name(const char* path, int flags, ...)                                          \
    {                                                                                              \
        static const auto next = real<int (*)(const char*, int, ...)>(#name);                      \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        const mode_t mode = modeArgument(flags, arguments);                                        \
        va_end(arguments);                                                                         \
        return faultyOpen(next, path, flags, mode);                                                \
    }

// The library may be called by either name.
VELLARO_INTERPOSE_OPEN(open)
VELLARO_INTERPOSE_OPEN(open64)

extern "C" ssize_t read(int fd, void* buffer, size_t size)
{
    static const auto next = real<ssize_t (*)(int, void*, size_t)>("read");
    if (fd == g_failingReads) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, size);
}

extern "C" int close(int fd)
{
    static const auto next = real<int (*)(int)>("close");
    if (fd == g_failingReads)
        g_failingReads = -1;
    if (fd == g_created)
        g_created = -1;
    return next(fd);
}

extern "C" int fstat(int fd, struct stat* info)
{
    static const auto next = real<int (*)(int, struct stat*)>("fstat");
    if (fd == g_created && std::getenv("VELLARO_FAIL_FSTAT_NEW")) {
        errno = EIO;
        return -1;
    }
    return next(fd, info);
}

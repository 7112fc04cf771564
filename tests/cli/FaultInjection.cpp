// SPDX-License-Identifier: MIT
// Preloaded into the converter to make the system calls that cannot be made
// to fail from outside fail on demand:
//   VELLARO_FAIL_FOLDER_FSYNC  fsync() of a folder fails with EIO;
//   VELLARO_FAIL_FOLDER_FSYNC_AFTER=NAME  only the fsync() of a folder that
//                              follows a rename to a file called NAME fails;
//   VELLARO_FAIL_FCHMOD        fchmod() fails with EPERM.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

template <class Function> Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

/// Whether the last rename gave a file the name VELLARO_FAIL_FOLDER_FSYNC_AFTER asks for.
bool g_renamedToFaultyName = false;

} // namespace

extern "C" int rename(const char* from, const char* to)
{
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    const int result = next(from, to);
    if (const char* name = std::getenv("VELLARO_FAIL_FOLDER_FSYNC_AFTER")) {
        const char* slash = std::strrchr(to, '/');
        g_renamedToFaultyName = result == 0 && std::strcmp(slash ? slash + 1 : to, name) == 0;
    }
    return result;
}

extern "C" int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    struct stat info {};
    const bool folderFails =
        std::getenv("VELLARO_FAIL_FOLDER_FSYNC") != nullptr || g_renamedToFaultyName;
    if (folderFails && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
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

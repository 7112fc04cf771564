// Preloaded into the converter to make the system calls that cannot be made
// to fail from outside fail on demand:
//   VELLARO_FAIL_FOLDER_FSYNC  fsync() of a folder fails with EIO;
//   VELLARO_FAIL_FCHMOD        fchmod() fails with EPERM.

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

template <class Function> Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd)
{
    static const auto next = real<int (*)(int)>("fsync");
    struct stat info {};
    if (std::getenv("VELLARO_FAIL_FOLDER_FSYNC") != nullptr && ::fstat(fd, &info) == 0 &&
        S_ISDIR(info.st_mode)) {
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

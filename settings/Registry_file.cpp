// SPDX-License-Identifier: MIT
// The registry where there is none: a key is a folder, a value a file holding
// exactly the value's bytes.
//
// Where a key lives: the configuration folder is $XDG_CONFIG_HOME when it is
// set to an absolute path, else $HOME/.config (read at every open). Each
// "\"-separated component of the key path is a folder below it:
//     SOFTWARE\Halvik\Drosen\Brevanto\V1.0\Config, value Configuration
//  -> $XDG_CONFIG_HOME/SOFTWARE/Halvik/Drosen/Brevanto/V1.0/Config/Configuration
// A file has no type, so every value is binary. No folder is a missing key; no
// file, or an empty one, a missing value; a folder, a pipe or a file that
// cannot be read at the value's place is a key that cannot be opened. A value
// is replaced in one step through the core's ReplacementFile.

#include "Registry.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellaro::settings::registry {

struct Key::Impl {
    std::string folder;
};

Key::Key() = default;
Key::Key(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Key::Key(Key&&) noexcept = default;
Key& Key::operator=(Key&&) noexcept = default;
Key::~Key() = default;

namespace {

std::optional<std::string> configFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return std::string(xdg);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/')
        return std::nullopt;
    return std::string(home) + "/.config";
}

/// A key path component or a value name must be one plain name in a folder.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

/// The key's folder; std::nullopt when the path cannot be one.
std::optional<std::string> folderOf(std::string_view path)
{
    auto folder = configFolder();
    if (!folder || path.empty())
        return std::nullopt;
    while (true) {
        const auto separator = path.find('\\');
        const std::string_view component = path.substr(0, separator);
        if (!isPlainName(component))
            return std::nullopt;
        *folder += "/";
        *folder += component;
        if (separator == std::string_view::npos)
            return folder;
        path.remove_prefix(separator + 1);
    }
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

/// Creates @p folder and its missing parents; false when one of them cannot be
/// made a folder (e.g. a regular file stands at its name).
bool makeFolders(const std::string& folder)
{
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end != folder.size() && folder[end] != '/')
            continue;
        const std::string prefix = folder.substr(0, end);
        if (::mkdir(prefix.c_str(), 0700) != 0 && (errno != EEXIST || !isFolder(prefix)))
            return false;
    }
    return true;
}

/// Reads up to @p size bytes, fewer only at the end of the file; -1 on an error.
long long readUpTo(int fd, std::uint8_t* buffer, std::size_t size)
{
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::read(fd, buffer + total, size - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(total);
}

} // namespace

std::optional<Key> openKey(std::string_view path, OpenMode mode)
{
    auto folder = folderOf(path);
    if (!folder)
        return std::nullopt;
    if (!isFolder(*folder) && (mode == OpenMode::Existing || !makeFolders(*folder)))
        return std::nullopt;
    auto impl = std::make_unique<Key::Impl>();
    impl->folder = std::move(*folder);
    return Key(std::move(impl));
}

ReadResult readBinary(const Key& key, std::string_view name, std::uint8_t* buffer,
                      std::size_t capacity)
{
    using Status = ReadResult::Status;
    if (!key.isOpen() || !isPlainName(name))
        return {};
    const std::string file = key.impl()->folder + "/" + std::string(name);
    // Non-blocking, so that a pipe planted at the name cannot hang us.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {errno == ENOENT ? Status::Missing : Status::Unavailable, 0};
    struct stat info {};
    ReadResult result{Status::Unavailable, 0};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // One byte more than the buffer tells a value too long for it; the
        // rest of a long file is never read.
        std::vector<std::uint8_t> bytes(capacity + 1);
        const long long got = readUpTo(fd, bytes.data(), bytes.size());
        if (got > static_cast<long long>(capacity)) {
            result = {Status::Refused, 0};
        } else if (got == 0) {
            result = {Status::Missing, 0};
        } else if (got > 0) {
            std::copy(bytes.begin(), bytes.begin() + got, buffer);
            result = {Status::Read, static_cast<std::size_t>(got)};
        }
    }
    ::close(fd);
    return result;
}

bool writeBinary(Key& key, std::string_view name, const std::uint8_t* data, std::size_t size)
{
    if (!key.isOpen() || !isPlainName(name))
        return false;
    auto replacement = ReplacementFile::create(key.impl()->folder + "/" + std::string(name));
    return replacement && replacement->write(reinterpret_cast<const char*>(data), size) &&
           replacement->commit();
}

void closeKey(Key& key)
{
    key = Key();
}

} // namespace vellaro::settings::registry

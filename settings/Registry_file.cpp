// The registry where there is none: one file per key, in the registry's export
// text format, under the user's configuration folder.
//
// Where a key lives: the folder is $XDG_CONFIG_HOME when it is set to an
// absolute path, else $HOME/.config (read at every open). Each "\"-separated
// component of the key path but the last is a folder, and the last names the
// file, with ".reg" added:
//     SOFTWARE\Halvik\Drosen\Brevanto\V1.0\Config
//  -> $XDG_CONFIG_HOME/SOFTWARE/Halvik/Drosen/Brevanto/V1.0/Config.reg
// A parent key is just its folder. A key exists when its file holds a
// well-formed section for it; a malformed file counts as a missing key and is
// replaced when the key is created. A key whose file can be read but not
// replaced (e.g. a read-only file) opens, and refuses value writes.

#include "Registry.h"
#include "RegistryText.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellaro::settings::registry {

struct Key::Impl {
    std::string file;
    std::string keyName; ///< with its hive, as in the file's section line
    std::vector<Value> values;
};

Key::Key() = default;
Key::Key(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Key::Key(Key&&) noexcept = default;
Key& Key::operator=(Key&&) noexcept = default;
Key::~Key() = default;

namespace {

// Far more than any key of ours; a bigger file is not one of them.
constexpr std::size_t kMaxFileSize = 1u << 20;

struct Location {
    std::string folder;
    std::string file;
    std::string keyName;
};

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

std::optional<Location> locate(std::string_view path)
{
    auto folder = configFolder();
    if (!folder || path.empty())
        return std::nullopt;
    Location location;
    location.keyName = std::string(kHiveName) + "\\" + std::string(path);
    while (true) {
        const auto separator = path.find('\\');
        const std::string_view component = path.substr(0, separator);
        if (component.empty() || component == "." || component == ".." ||
            component.find('/') != std::string_view::npos ||
            component.find('\0') != std::string_view::npos)
            return std::nullopt;
        if (separator == std::string_view::npos) {
            location.folder = *folder;
            location.file = *folder + "/" + std::string(component) + ".reg";
            return location;
        }
        *folder += "/";
        *folder += component;
        path.remove_prefix(separator + 1);
    }
}

enum class FileState { Missing, Unreadable, Read };

FileState readFile(const std::string& path, std::string& contents)
{
    // Non-blocking, so that a pipe planted at the name cannot hang us.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? FileState::Missing : FileState::Unreadable;
    struct stat info {};
    FileState state = FileState::Read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        state = FileState::Unreadable;
    } else {
        contents.clear();
        char buffer[8192];
        while (contents.size() <= kMaxFileSize) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                state = FileState::Unreadable;
                break;
            }
            if (got == 0)
                break;
            contents.append(buffer, static_cast<std::size_t>(got));
        }
        if (contents.size() > kMaxFileSize)
            contents.clear(); // read as malformed
    }
    ::close(fd);
    return state;
}

/// Creates @p folder and its missing parents; false when one of them cannot be
/// made a folder (e.g. a regular file stands at its name).
bool makeFolders(const std::string& folder)
{
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end != folder.size() && folder[end] != '/')
            continue;
        const std::string prefix = folder.substr(0, end);
        if (::mkdir(prefix.c_str(), 0700) == 0)
            continue;
        struct stat info {};
        if (errno != EEXIST || ::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

/// Replaces the key's file in one step: a crash leaves the old file or the new one.
bool writeKeyFile(const std::string& file, const std::string& keyName,
                  const std::vector<Value>& values)
{
    const std::string text = formatKeyText(keyName, values);
    auto replacement = ReplacementFile::create(file);
    if (!replacement)
        return false;
    if (!replacement->write(text.data(), text.size())) {
        replacement->discard();
        return false;
    }
    return replacement->commit();
}

const Value* find(const std::vector<Value>& values, std::string_view name)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    for (const Value& value : values) {
        if (value.name.size() != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; same && i < name.size(); ++i)
            same = lower(value.name[i]) == lower(name[i]);
        if (same)
            return &value;
    }
    return nullptr;
}

} // namespace

std::optional<Key> openKey(std::string_view path, OpenMode mode)
{
    auto location = locate(path);
    if (!location)
        return std::nullopt;
    auto impl = std::make_unique<Key::Impl>();
    impl->file = location->file;
    impl->keyName = location->keyName;

    std::string contents;
    switch (readFile(location->file, contents)) {
    case FileState::Unreadable:
        return std::nullopt;
    case FileState::Read:
        if (auto values = parseKeyText(contents, location->keyName)) {
            impl->values = std::move(*values);
            return Key(std::move(impl));
        }
        break;
    case FileState::Missing:
        break;
    }
    if (mode == OpenMode::Existing)
        return std::nullopt;
    if (!makeFolders(location->folder) || !writeKeyFile(impl->file, impl->keyName, {}))
        return std::nullopt;
    return Key(std::move(impl));
}

ReadResult readBinary(const Key& key, std::string_view name, std::uint8_t* buffer,
                      std::size_t capacity)
{
    if (!key.isOpen())
        return {};
    const Value* value = find(key.impl()->values, name);
    if (value == nullptr)
        return {};
    if (value->type == ValueType::String || value->type == ValueType::ExpandString ||
        value->type == ValueType::Dword || value->data.size() > capacity)
        return {ReadResult::Status::Refused, 0};
    std::copy(value->data.begin(), value->data.end(), buffer);
    return {ReadResult::Status::Read, value->data.size()};
}

bool writeValue(Key& key, std::string_view name, ValueType type, const std::uint8_t* data,
                std::size_t size)
{
    // A name must fit on its line of the file.
    constexpr std::string_view kNotInAName("\r\n\0", 3);
    if (!key.isOpen() || name.find_first_of(kNotInAName) != std::string_view::npos)
        return false;
    Key::Impl& impl = *key.impl();

    std::vector<Value> values = impl.values;
    Value value{std::string(name), type, std::vector<std::uint8_t>(data, data + size)};
    if (const Value* existing = find(values, name)) {
        value.name = existing->name;
        values[static_cast<std::size_t>(existing - values.data())] = std::move(value);
    } else {
        values.push_back(std::move(value));
    }
    if (!writeKeyFile(impl.file, impl.keyName, values))
        return false;
    impl.values = std::move(values);
    return true;
}

std::optional<Value> queryValue(const Key& key, std::string_view name)
{
    if (!key.isOpen())
        return std::nullopt;
    if (const Value* value = find(key.impl()->values, name))
        return *value;
    return std::nullopt;
}

void closeKey(Key& key)
{
    key = Key();
}

} // namespace vellaro::settings::registry

// SPDX-License-Identifier: MIT
#include "FreshStore.h"

#include "Registry.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vellaro::settings::testing {
namespace {

/// The first @p count components of the setting's key path.
std::string keyPrefix(std::size_t count)
{
    // Each round moves end to the next backslash. For a path that starts with SOFTWARE\Halvik\, a
    // count of 1 stops at index 8 and gives SOFTWARE, and a count of 2 stops at index 15 and gives
    // SOFTWARE\Halvik.
    const std::string path = kConfigKey;
    std::size_t end = std::string::npos;
    for (std::size_t i = 0, from = 0; i < count; ++i, from = end + 1) {
        end = path.find('\\', from);
        // With fewer components than asked for, the whole path is returned. Going on would be
        // wrong: npos + 1 wraps to 0 and the search would start over.
        if (end == std::string::npos)
            break;
    }
    return path.substr(0, end);
}

#ifdef _WIN32
std::wstring wide(const std::string& ascii)
{
    // Each char is widened on its own, which is right for ASCII only.
    return std::wstring(ascii.begin(), ascii.end());
}
#endif

} // namespace

bool FreshStore::keyExists() const
{
    // The Existing mode matters: CreateIfMissing could make the very key whose absence a test
    // wants to see.
    return registry::openKey(kConfigKey, registry::OpenMode::Existing).has_value();
}

#ifdef _WIN32

// Everything of ours lives under the key's first two components (SOFTWARE\<maker>).
// A user's own tree there is set aside under a backup key while the store
// lives, and put back afterwards (also after a test run that stopped half-way).
namespace {
const std::wstring kTopKey = wide(keyPrefix(2));
// The backup is a sibling of the top key, not a child, so deleting the top tree leaves it alone.
// It must be defined after kTopKey, because variables in one file are initialised in order.
const std::wstring kBackupKey = kTopKey + L" (test backup)";

bool hasKey(const std::wstring& path)
{
    HKEY key = nullptr;
    // A failure of whatever kind counts as no key, including a refusal of access.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

bool copyTree(const std::wstring& from, const std::wstring& to)
{
    HKEY source = nullptr;
    HKEY target = nullptr;
    bool copied = false;
    // The target is created only once the source is open, so a missing source leaves no empty
    // target behind. A copy that fails midway can leave a partial target, which the caller has to
    // deal with.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, from.c_str(), 0, KEY_READ, &source) == ERROR_SUCCESS &&
        ::RegCreateKeyExW(HKEY_CURRENT_USER, to.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &target, nullptr) == ERROR_SUCCESS)
        copied = ::RegCopyTreeW(source, nullptr, target) == ERROR_SUCCESS;
    // The handles start as null, so only those that were opened are closed.
    if (source)
        ::RegCloseKey(source);
    if (target)
        ::RegCloseKey(target);
    return copied;
}
} // namespace

// The result is ignored, as a missing tree is already the wanted state.
void FreshStore::wipe()
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kTopKey.c_str());
}

FreshStore::FreshStore()
{
    // A backup that already exists comes from a run that did not finish and holds the user's tree,
    // so it is not overwritten; the current tree is then taken for test data. A failed copy is
    // deleted, or the next run would take the partial backup for a complete one.
    if (hasKey(kTopKey) && !hasKey(kBackupKey) && !copyTree(kTopKey, kBackupKey)) {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kBackupKey.c_str());
        // Thrown before the wipe, so the user's tree is still in place. The destructor does not
        // run for an object whose constructor threw.
        throw std::runtime_error("cannot set the user's own setting aside");
    }
    wipe();
}

FreshStore::~FreshStore()
{
    // Test data goes first, since the copy would otherwise merge the user's tree into it.
    wipe();
    // The backup is deleted only after it was copied back in full. If the copy fails, it stays for
    // a later store to restore.
    if (hasKey(kBackupKey) && copyTree(kBackupKey, kTopKey))
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kBackupKey.c_str());
}

std::string FreshStore::makeKeyUncreatable()
{
    // The registry lets no lasting key be made under a volatile one.
    wipe();
    HKEY key = nullptr;
    // The wipe above is needed because this call opens an existing key as it is and would not turn
    // it volatile.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kTopKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return "cannot create a volatile key under HKEY_CURRENT_USER\\SOFTWARE";
    ::RegCloseKey(key);
    // Tries the creation for real rather than relying on the rule. If it succeeds, the key is
    // removed again and the caller gets a reason to skip.
    if (registry::openKey(kConfigKey, registry::OpenMode::CreateIfMissing)) {
        wipe();
        return "this registry creates lasting keys under volatile ones";
    }
    return {};
}

std::string FreshStore::makeValueUnwritable()
{
    return "the registry offers no way to refuse a value write on a key opened for full access";
}

bool FreshStore::keepsTypes()
{
    return true;
}

std::optional<Value> FreshStore::value(std::string_view name) const
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, wide(kConfigKey).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring wideName = wide(std::string(name));
    Value value{std::string(name), ValueType::None, {}};
    DWORD type = 0;
    DWORD size = 0;
    LONG status = ERROR_MORE_DATA;
    // The first query asks for the size and the second reads the data. The value can grow between
    // the two; the second then reports ERROR_MORE_DATA and both are repeated with the new size.
    while (status == ERROR_MORE_DATA) {
        status = ::RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            break;
        value.data.resize(size);
        status = ::RegQueryValueExW(key, wideName.c_str(), nullptr, &type,
                                    value.data.empty() ? nullptr : value.data.data(), &size);
    }
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    // The value may also have shrunk since its size was asked, so the buffer is cut to the size
    // last reported.
    value.data.resize(size);
    // The cast keeps type numbers that have no enumerator.
    value.type = static_cast<ValueType>(type);
    return value;
}

bool FreshStore::putValue(ValueType type, const std::vector<std::uint8_t>& data,
                          std::string_view name)
{
    HKEY key = nullptr;
    // Opens the key when it exists and creates it, with its parents, when it does not.
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, wide(kConfigKey).c_str(), 0, nullptr,
                          REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return false;
    const bool set =
        ::RegSetValueExW(key, wide(std::string(name)).c_str(), 0, static_cast<DWORD>(type),
                         data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return set;
}

// The registry has no files, so this and the next two functions return empty strings.
std::string FreshStore::folder() const
{
    return {};
}
std::string FreshStore::keyFolder() const
{
    return {};
}
std::string FreshStore::valueFile(std::string_view) const
{
    return {};
}

#else

void FreshStore::wipe()
{
    // The overload with an error code does not throw, which matters because the destructor calls
    // this.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

FreshStore::FreshStore()
{
    std::error_code error;
    // mkdtemp replaces the six X characters in place, so the pattern must be a modifiable string.
    // Afterwards it holds the name of the new folder.
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "vellaro-settings-XXXXXX").string();
    if (error || ::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary configuration folder");
    m_folder = pattern;
    // Copied before setenv replaces it. It stays empty when the variable was not set, so that the
    // destructor can unset it again.
    if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
        m_previousConfigHome = previous;
    ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
}

FreshStore::~FreshStore()
{
    // The environment belongs to the whole process, so nested stores must end in the reverse order
    // of their creation, as scopes do. Otherwise one would bring back the folder of another.
    if (m_previousConfigHome)
        ::setenv("XDG_CONFIG_HOME", m_previousConfigHome->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    wipe();
}

std::string FreshStore::makeKeyUncreatable()
{
    // A regular file where the first folder of the key should be: no one, not
    // even root, can create a folder inside it.
    const std::string top = m_folder + "/" + keyPrefix(1);
    std::error_code ignored;
    // What the key already has on disk goes first, since a folder of that name would keep the file
    // from being created.
    std::filesystem::remove_all(top, ignored);
    std::ofstream(top) << "not a folder\n";
    // The stream above is closed by now, so the check sees the finished file. It serves as the
    // test of success for all the steps before it.
    return std::filesystem::is_regular_file(top, ignored) ? std::string()
                                                          : "cannot put a file at " + top;
}

std::string FreshStore::makeValueUnwritable()
{
    // The store never replaces a file without write permission, even for root.
    if (!value() && !putValue(ValueType::Binary, {0}))
        return "cannot create the value";
    // The file stays readable, so loading still works. A value that was already there keeps its
    // bytes, because a new one is stored only when none exists.
    if (::chmod(valueFile().c_str(), 0444) != 0)
        return "cannot make " + valueFile() + " read-only";
    return {};
}

bool FreshStore::keepsTypes()
{
    return false;
}

std::optional<Value> FreshStore::value(std::string_view name) const
{
    std::ifstream in(valueFile(name), std::ios::binary);
    // A missing file gives no value, while an empty file gives a value with no bytes.
    if (!in)
        return std::nullopt;
    Value value{std::string(name), ValueType::Binary, {}};
    value.data.assign(std::istreambuf_iterator<char>(in), {});
    return value;
}

bool FreshStore::putValue(ValueType type, const std::vector<std::uint8_t>& data,
                          std::string_view name)
{
    // The file has no place for a type, and value() reports Binary for whatever it reads, so
    // another type is refused rather than lost.
    if (type != ValueType::Binary)
        return false;
    std::error_code error;
    std::filesystem::create_directories(keyFolder(), error);
    std::ofstream out(valueFile(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // Buffered bytes may reach the file only at close, so the stream's state is checked after it.
    // An error from creating the folders is kept until then too.
    out.close();
    return !error && out.good();
}

std::string FreshStore::folder() const
{
    return m_folder;
}

std::string FreshStore::keyFolder() const
{
    std::string folder = m_folder + "/" + kConfigKey;
    // Starts after the temporary folder's own path, so only the separators of the key are changed:
    // SOFTWARE\Halvik becomes SOFTWARE/Halvik.
    for (std::size_t i = m_folder.size(); i < folder.size(); ++i)
        if (folder[i] == '\\')
            folder[i] = '/';
    return folder;
}

std::string FreshStore::valueFile(std::string_view name) const
{
    // The value's name is used as the file name unchanged, directly inside the key's folder.
    return keyFolder() + "/" + std::string(name);
}

#endif

} // namespace vellaro::settings::testing

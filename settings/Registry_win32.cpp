// SPDX-License-Identifier: MIT
// The real registry, under HKEY_CURRENT_USER, through the system's wide calls.

#include "Registry.h"
#include "Utf16.h"

#include <windows.h>

#include <limits>

namespace vellaro::settings::registry {

// Owns the handle and closes it exactly once; copying is deleted because two owners would close
// the same handle twice.
struct Key::Impl {
    explicit Impl(HKEY key) : handle(key) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() { ::RegCloseKey(handle); }
    HKEY handle;
};

// These members are defined here, after Impl is complete, because destroying the unique_ptr needs
// the full type.
Key::Key() = default;
Key::Key(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Key::Key(Key&&) noexcept = default;
Key& Key::operator=(Key&&) noexcept = default;
Key::~Key() = default;

namespace {

/// Our names are UTF-8; the registry's wide calls take UTF-16. nullopt when
/// the name cannot be given to them (not UTF-8, or a NUL inside).
std::optional<std::wstring> wide(std::string_view text)
{
    std::optional<std::wstring> out = wideFromUtf8(text);
    // The calls take a NUL-terminated string, so an inner NUL would silently cut the name and
    // reach a different key or value.
    if (out && out->find(L'\0') != std::wstring::npos)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<Key> openKey(std::string_view path, OpenMode mode)
{
    const auto widePath = wide(path);
    // An empty path would open HKEY_CURRENT_USER itself.
    if (!widePath || widePath->empty())
        return std::nullopt;
    HKEY handle = nullptr;
    LONG status;
    if (mode == OpenMode::Existing) {
        status = ::RegOpenKeyExW(HKEY_CURRENT_USER, widePath->c_str(), 0, KEY_ALL_ACCESS, &handle);
    } else {
        // Opens the key if it exists, otherwise creates it with any missing parents; non-volatile
        // keys survive a restart.
        status =
            ::RegCreateKeyExW(HKEY_CURRENT_USER, widePath->c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    }
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return Key(std::make_unique<Key::Impl>(handle));
}

ReadResult readBinary(const Key& key, std::string_view name, std::uint8_t* buffer,
                      std::size_t capacity)
{
    const auto wideName = wide(name);
    if (!key.isOpen() || !wideName)
        return {};
    DWORD type = 0;
    DWORD size = 0;
    // With no buffer this call only reports type and size, so both are checked before any data is
    // copied. Any failure here counts as a missing value.
    if (::RegQueryValueExW(key.impl()->handle, wideName->c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS)
        return {};
    auto refusedType = [](DWORD t) { return t == REG_SZ || t == REG_EXPAND_SZ || t == REG_DWORD; };
    if (refusedType(type) || size > capacity)
        return {ReadResult::Status::Refused, 0};
    // The value may have changed between the two calls: check what was read again.
    DWORD got = static_cast<DWORD>(capacity);
    // If the value has outgrown the buffer since the first call, this call fails and the value is
    // refused.
    if (::RegQueryValueExW(key.impl()->handle, wideName->c_str(), nullptr, &type, buffer, &got) !=
            ERROR_SUCCESS ||
        refusedType(type))
        return {ReadResult::Status::Refused, 0};
    return {ReadResult::Status::Read, got};
}

bool writeBinary(Key& key, std::string_view name, const std::uint8_t* data, std::size_t size)
{
    const auto wideName = wide(name);
    // The system takes the size as a DWORD; a larger one would be truncated by the cast below.
    if (!key.isOpen() || !wideName || size > std::numeric_limits<DWORD>::max())
        return false;
    return ::RegSetValueExW(key.impl()->handle, wideName->c_str(), 0, REG_BINARY, data,
                            static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

void closeKey(Key& key)
{
    // Replacing the key with an empty one destroys its Impl, which closes the handle; closing
    // again does nothing.
    key = Key();
}

} // namespace vellaro::settings::registry

// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A small layer over the current user's registry: the four operations the
/// last-file setting needs (open a key, read a binary value, write a binary
/// value, close), with the same meaning on every platform. On Windows it is the
/// real registry under HKEY_CURRENT_USER. Elsewhere a key is a folder under the
/// user's configuration folder and a value is a file in it holding exactly the
/// value's bytes (see Registry_file.cpp for where they live).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace vellaro::settings::registry {

/// An open key; closed when destroyed or by closeKey().
class Key {
public:
    struct Impl;

    Key();
    explicit Key(std::unique_ptr<Impl> impl);
    Key(Key&&) noexcept;
    Key& operator=(Key&&) noexcept;
    ~Key();

    bool isOpen() const { return m_impl != nullptr; }
    Impl* impl() const { return m_impl.get(); }

private:
    std::unique_ptr<Impl> m_impl;
};

enum class OpenMode {
    Existing,        ///< fail when the key does not exist
    CreateIfMissing, ///< create the key and any missing parent keys
};

/// Opens @p path ("\"-separated, relative to the hive) for full access.
/// std::nullopt when the key does not exist (OpenMode::Existing) or cannot be
/// opened or created.
std::optional<Key> openKey(std::string_view path, OpenMode mode);

struct ReadResult {
    enum class Status {
        Read,        ///< @c size bytes were copied to the buffer
        Missing,     ///< no such value: nothing read, size 0
        Refused,     ///< a string or number type, or longer than the buffer: nothing copied
        Unavailable, ///< the value's place holds something that cannot be read as
                     ///< one (file store only): as if the key could not be opened
    };
    Status status = Status::Missing;
    std::size_t size = 0;
};

/// Reads value @p name like binary data into @p buffer of @p capacity bytes,
/// never looking at more than @p capacity + 1 bytes of it. Binary values and
/// values of any type other than REG_SZ, REG_EXPAND_SZ and REG_DWORD are read;
/// those three types, and values longer than @p capacity, are refused. The file
/// store keeps no types: an empty file is a missing value.
ReadResult readBinary(const Key& key, std::string_view name, std::uint8_t* buffer,
                      std::size_t capacity);

/// Writes value @p name as binary data; false when the store refuses it.
bool writeBinary(Key& key, std::string_view name, const std::uint8_t* data, std::size_t size);

/// Closes the key (no explicit flush); it is then no longer open.
void closeKey(Key& key);

} // namespace vellaro::settings::registry

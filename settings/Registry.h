#pragma once
/// @file
/// A small layer over the current user's registry: the four operations the
/// last-file setting needs (open a key, read a binary value, write a value,
/// close), with the same meaning on every platform. On Windows it is the real
/// registry under HKEY_CURRENT_USER; elsewhere each key is a file in the
/// registry's export text format under the user's configuration folder (see
/// Registry_file.cpp for where the files live).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro::settings::registry {

/// The hive every key path is relative to.
inline constexpr const char* kHiveName = "HKEY_CURRENT_USER";

/// Value types, numbered as the registry numbers them. Any other number is a
/// valid type too ("other types").
enum class ValueType : std::uint32_t {
    None = 0,
    String = 1,       ///< REG_SZ
    ExpandString = 2, ///< REG_EXPAND_SZ
    Binary = 3,       ///< REG_BINARY
    Dword = 4,        ///< REG_DWORD (little-endian)
    DwordBigEndian = 5,
    MultiString = 7,
    Qword = 11,
};

/// One named value of a key, with its raw bytes (strings as UTF-16LE with
/// their terminator, as the registry keeps them).
struct Value {
    std::string name;
    ValueType type = ValueType::Binary;
    std::vector<std::uint8_t> data;

    friend bool operator==(const Value&, const Value&) = default;
};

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
        Read,    ///< @c size bytes were copied to the buffer
        Missing, ///< no such value: nothing read, size 0
        Refused, ///< a string or number type, or longer than the buffer: nothing copied
    };
    Status status = Status::Missing;
    std::size_t size = 0;
};

/// Reads value @p name like binary data into @p buffer of @p capacity bytes.
/// Binary values and values of any type other than String, ExpandString and
/// Dword are read; those three types, and values longer than @p capacity, are
/// refused.
ReadResult readBinary(const Key& key, std::string_view name, std::uint8_t* buffer,
                      std::size_t capacity);

/// Writes value @p name with type @p type; false when the store refuses it.
bool writeValue(Key& key, std::string_view name, ValueType type, const std::uint8_t* data,
                std::size_t size);

inline bool writeBinary(Key& key, std::string_view name, const std::uint8_t* data, std::size_t size)
{
    return writeValue(key, name, ValueType::Binary, data, size);
}

/// The value as stored, whatever its type; std::nullopt when missing.
std::optional<Value> queryValue(const Key& key, std::string_view name);

/// Closes the key (no explicit flush); it is then no longer open.
void closeKey(Key& key);

} // namespace vellaro::settings::registry

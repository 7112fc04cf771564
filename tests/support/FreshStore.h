// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A fresh, empty settings store for one test, and ways to make it fail for
/// real. For the tests of the setting and of the window that loads and saves it.

#include "Configuration.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro::settings::testing {

/// Value types, numbered as the registry numbers them. Any other number is a
/// valid type too ("other types"). Only the Windows registry keeps them.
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

/// While it lives, the store holds nothing of ours. It is looked at and filled
/// with the platform's own calls, never through the layer under test.
/// - File store: a new temporary folder is the configuration folder
///   (XDG_CONFIG_HOME); at destruction it is removed and the previous
///   XDG_CONFIG_HOME comes back.
/// - Windows registry: the real key. Its tree under HKEY_CURRENT_USER
///   (SOFTWARE\Halvik) is deleted at construction and at destruction; a tree
///   that was there before is kept under a backup key meanwhile and restored.
/// Construction throws std::runtime_error when no fresh store can be made.
class FreshStore {
public:
    FreshStore();
    ~FreshStore();
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

    /// Whether values keep a type (the Windows registry); a file store holds
    /// bytes alone, and every value in it is binary.
    static bool keepsTypes();

    /// Whether the setting's key exists (can be opened).
    bool keyExists() const;
    /// The setting's value as stored (type and bytes), or std::nullopt.
    std::optional<Value> value(std::string_view name = kConfigValue) const;
    /// Stores a value of any size as the setting, creating its key; a type
    /// other than Binary only where keepsTypes(), else false.
    bool putValue(ValueType type, const std::vector<std::uint8_t>& data,
                  std::string_view name = kConfigValue);

    /// Makes creating the setting's key fail (the key must not exist yet for
    /// this to be seen). Returns an empty string when done, else why it cannot
    /// be done here (for a test to skip with).
    std::string makeKeyUncreatable();
    /// Makes writing the setting's value fail while its key still opens and
    /// reads (the key is created when missing). Same return as above.
    std::string makeValueUnwritable();

    /// The configuration folder, the key's folder in it and the file that
    /// holds the value (file store only; empty with the Windows registry).
    std::string folder() const;
    std::string keyFolder() const;
    std::string valueFile(std::string_view name = kConfigValue) const;

private:
    void wipe();
    std::string m_folder;
    std::optional<std::string> m_previousConfigHome;
};

} // namespace vellaro::settings::testing

#pragma once
/// @file
/// A fresh, empty settings store for one test, and ways to make it fail for
/// real. For the tests of the setting and of the window that loads and saves it.

#include "Configuration.h"
#include "Registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro::settings::testing {

/// While it lives, the store holds nothing of ours.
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

    /// Whether the setting's key exists (can be opened).
    bool keyExists() const;
    /// The setting's value as stored (type and bytes), or std::nullopt.
    std::optional<registry::Value> value(std::string_view name = kConfigValue) const;
    /// Stores a value of any type and size as the setting, creating its key.
    bool putValue(registry::ValueType type, const std::vector<std::uint8_t>& data,
                  std::string_view name = kConfigValue);

    /// Makes creating the setting's key fail (the key must not exist yet for
    /// this to be seen). Returns an empty string when done, else why it cannot
    /// be done here (for a test to skip with).
    std::string makeKeyUncreatable();
    /// Makes writing the setting's value fail while its key still opens and
    /// reads (the key is created when missing). Same return as above.
    std::string makeValueUnwritable();

    /// The configuration folder and the file that holds the key (file store
    /// only; empty with the Windows registry).
    std::string folder() const;
    std::string keyFile() const;

private:
    void wipe();
    std::string m_folder;
    std::optional<std::string> m_previousConfigHome;
};

} // namespace vellaro::settings::testing

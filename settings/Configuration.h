// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The last-file setting: the 260-byte LastFilePath block kept in the user's registry.

#include "LastFilePath.h"
#include "Registry.h"

#include <cstdint>
#include <stdexcept>

namespace vellaro::settings {

/// The registry key (under HKEY_CURRENT_USER) and the value that hold the block.
inline constexpr const char* kConfigKey = "SOFTWARE\\Halvik\\Drosen\\Brevanto\\V1.0\\Config";
inline constexpr const char* kConfigValue = "Configuration";

/// A failure the user must see, with its French message (UTF-8), e.g.
/// "Type de données incorrect pour 'Configuration'".
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Loads the block from the registry; true when a complete 260-byte value was
/// read. Throws RegistryError when the stored value has the wrong type or size.
bool LoadConfiguration(LastFilePathBlock& block = LastFilePath());

/// What LoadConfiguration does with the value once read: @p bytes holds
/// @p read.size bytes when @p read says Read. True when a complete block was
/// taken; throws RegistryError for a refused value; the path is emptied when
/// the value is missing or short, and the block is left alone when the value
/// is unavailable. Callable on any bytes, store or not.
bool applyStoredValue(const registry::ReadResult& read, const std::uint8_t* bytes,
                      LastFilePathBlock& block);

/// Saves the block; false (silently) when the key cannot be opened or created.
/// Throws RegistryError when the value cannot be written.
bool SaveConfiguration(const LastFilePathBlock& block = LastFilePath());

/// Makes the stored path empty: the first byte of the block becomes 0.
void ClearConfiguration(LastFilePathBlock& block = LastFilePath());

} // namespace vellaro::settings

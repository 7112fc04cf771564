// SPDX-License-Identifier: MIT
#include "Configuration.h"

#include "Registry.h"

#include <algorithm>
#include <string>

namespace vellaro::settings {
namespace {

/// The user's message with the value's name in place of its %s.
std::string messageFor(std::string_view format)
{
    std::string text(format);
    text.replace(text.find("%s"), 2, kConfigValue);
    return text;
}

} // namespace

bool LoadConfiguration(LastFilePathBlock& block)
{
    auto key = registry::openKey(kConfigKey, registry::OpenMode::Existing);
    if (!key)
        return false;

    LastFilePathBlock::Bytes buffer{};
    const auto read = registry::readBinary(*key, kConfigValue, buffer.data(), buffer.size());
    registry::closeKey(*key);
    return applyStoredValue(read, buffer.data(), block);
}

bool applyStoredValue(const registry::ReadResult& read, const std::uint8_t* bytes,
                      LastFilePathBlock& block)
{
    using Status = registry::ReadResult::Status;
    if (read.status == Status::Unavailable)
        return false;
    if (read.status == Status::Refused || read.size > LastFilePathBlock::kSize)
        throw RegistryError(messageFor("Type de données incorrect pour '%s'"));
    if (read.status == Status::Read && read.size == LastFilePathBlock::kSize) {
        LastFilePathBlock::Bytes complete{};
        std::copy(bytes, bytes + read.size, complete.begin());
        block.assign(complete);
        return true;
    }
    // A short value still lands at the start of the block before the path is emptied.
    if (read.status == Status::Read)
        block.overwritePrefix(bytes, read.size);
    ClearConfiguration(block);
    return false;
}

bool SaveConfiguration(const LastFilePathBlock& block)
{
    auto key = registry::openKey(kConfigKey, registry::OpenMode::CreateIfMissing);
    if (!key)
        return false;
    // Something at the value's place that cannot be read as one (the file
    // store's folder or pipe) means the key cannot be opened: nothing is saved.
    LastFilePathBlock::Bytes probe{};
    if (registry::readBinary(*key, kConfigValue, probe.data(), probe.size()).status ==
        registry::ReadResult::Status::Unavailable) {
        registry::closeKey(*key);
        return false;
    }

    const auto bytes = block.bytes();
    const bool written = registry::writeBinary(*key, kConfigValue, bytes.data(), bytes.size());
    registry::closeKey(*key);
    if (!written)
        throw RegistryError(messageFor("Erreur à la définition des données pour '%s'"));
    return true;
}

void ClearConfiguration(LastFilePathBlock& block)
{
    block.clear();
}

} // namespace vellaro::settings

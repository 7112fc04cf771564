#include "Configuration.h"

#include "Registry.h"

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
    if (read.status == registry::ReadResult::Status::Refused) {
        registry::closeKey(*key);
        throw RegistryError(messageFor("Type de données incorrect pour '%s'"));
    }

    bool complete = false;
    if (read.size == LastFilePathBlock::kSize) {
        block.assign(buffer);
        complete = true;
    } else {
        // A short value still lands at the start of the block before the path is emptied.
        block.overwritePrefix(buffer.data(), read.size);
        ClearConfiguration(block);
    }
    registry::closeKey(*key);
    return complete;
}

bool SaveConfiguration(const LastFilePathBlock& block)
{
    auto key = registry::openKey(kConfigKey, registry::OpenMode::CreateIfMissing);
    if (!key)
        return false;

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

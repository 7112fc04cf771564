// SPDX-License-Identifier: MIT
// Reading the stored setting whatever the file holds: a whole value is taken
// as it is, a short one empties the path, a long one is refused with its
// message, and a value saved reads back the same.

#include "Configuration.h"
#include "FuzzCheck.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// A configuration folder of the run's own holding the setting's key; removed at exit.
class ConfigurationFolder {
public:
    ConfigurationFolder()
        : m_root(fs::temp_directory_path() / ("vellaro-setting-fuzz-" + std::to_string(::getpid())))
    {
        const fs::path key = m_root / "SOFTWARE/Halvik/Drosen/Brevanto/V1.0/Config";
        fs::create_directories(key);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        m_value = key / vellaro::settings::kConfigValue;
    }
    ~ConfigurationFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    const fs::path& valueFile() const { return m_value; }

private:
    fs::path m_root;
    fs::path m_value;
};

const fs::path& valueFile()
{
    static const ConfigurationFolder folder;
    return folder.valueFile();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using vellaro::LastFilePathBlock;
    namespace settings = vellaro::settings;
    std::ofstream(valueFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));

    LastFilePathBlock::Bytes before;
    before.fill(0x5A);
    LastFilePathBlock block;
    block.assign(before);
    bool loaded = false;
    bool refused = false;
    try {
        loaded = settings::LoadConfiguration(block);
    } catch (const settings::RegistryError& error) {
        refused = true;
        FUZZ_CHECK(std::string(error.what()) == "Type de données incorrect pour 'Configuration'");
    }
    const LastFilePathBlock::Bytes after = block.bytes();
    if (size > LastFilePathBlock::kSize) {
        FUZZ_CHECK(refused && after == before);
        return 0;
    }
    FUZZ_CHECK(!refused);
    if (size == LastFilePathBlock::kSize) {
        FUZZ_CHECK(loaded);
        FUZZ_CHECK(std::equal(after.begin(), after.end(), bytes));
        // What is saved reads back the same.
        FUZZ_CHECK(settings::SaveConfiguration(block));
        LastFilePathBlock again;
        FUZZ_CHECK(settings::LoadConfiguration(again) && again.bytes() == after);
        return 0;
    }
    FUZZ_CHECK(!loaded && after[0] == 0);
    for (std::size_t i = 1; i < after.size(); ++i)
        FUZZ_CHECK(after[i] == (i < size ? bytes[i] : 0x5A));
    return 0;
}

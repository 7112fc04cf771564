// SPDX-License-Identifier: MIT
// Reading the stored setting whatever the file holds: a whole value is taken
// as it is, a short one empties the path, a long one is refused with its
// message, and a value saved reads back the same.

#include "Configuration.h"
#include "FuzzCheck.h"
#include "ScratchFolder.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

/// The setting's value in a configuration folder of the run's own.
const fs::path& valueFile()
{
    static const fs::path value = [] {
        const fs::path& root = vellaro::fuzz::scratchFolder();
        const fs::path key = root / "SOFTWARE/Halvik/Drosen/Brevanto/V1.0/Config";
        fs::create_directories(key);
        ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        return key / vellaro::settings::kConfigValue;
    }();
    return value;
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

// The file-backed store: where its files live, their text, and files that are not ours.

#include "Configuration.h"
#include "RegistryText.h"
#include "testing/FreshStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vellaro::settings {
namespace {

namespace fs = std::filesystem;
using registry::ValueType;
using Data = std::vector<std::uint8_t>;

const std::string kKeyName = std::string("HKEY_CURRENT_USER\\") + kConfigKey;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

Data pattern(std::size_t size)
{
    Data data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(1 + (i * 37) % 251);
    return data;
}

Data bytesOf(const LastFilePathBlock& block)
{
    const auto bytes = block.bytes();
    return Data(bytes.begin(), bytes.end());
}

/// Sets an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class FileStoreTest : public ::testing::Test {
protected:
    testing::FreshStore store;
    LastFilePathBlock block;
};

TEST_F(FileStoreTest, KeyIsAnExportFileWhereItsPathSaysAndIsReplacedWhole)
{
    const fs::path file =
        fs::path(store.folder()) / "SOFTWARE/Halvik/Drosen/Brevanto/V1.0/Config.reg";
    EXPECT_EQ(store.keyFile(), file.string());

    for (const char* path : {"/home/u/seq.txt", "/x.txt", "/home/u/autre.txt"}) {
        ASSERT_TRUE(block.record(path));
        ASSERT_TRUE(SaveConfiguration(block));
        const registry::Value value{kConfigValue, ValueType::Binary, bytesOf(block)};
        EXPECT_EQ(readAll(file), registry::formatKeyText(kKeyName, {value}));
    }
    // Each save went through a temporary file that took the key file's name.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Config.reg"});
}

TEST_F(FileStoreTest, ConfigurationFolderIsLookedUpAtEachOpen)
{
    ASSERT_TRUE(block.record("/a.txt"));
    ASSERT_TRUE(SaveConfiguration(block));
    {
        testing::FreshStore other;
        LastFilePathBlock fresh;
        EXPECT_FALSE(LoadConfiguration(fresh));
    }
    LastFilePathBlock loaded;
    EXPECT_TRUE(LoadConfiguration(loaded));
    EXPECT_EQ(loaded.path(), "/a.txt");

    // Without an absolute XDG_CONFIG_HOME, the folder is ~/.config.
    const std::string home = store.folder() + "/home";
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const char* configHome : {"relative/folder", "", static_cast<const char*>(nullptr)}) {
        ScopedEnv configEnv("XDG_CONFIG_HOME", configHome);
        fs::remove_all(home);
        ASSERT_TRUE(SaveConfiguration(block));
        EXPECT_TRUE(
            fs::is_regular_file(home + "/.config/SOFTWARE/Halvik/Drosen/Brevanto/V1.0/Config.reg"));
    }
}

TEST_F(FileStoreTest, MalformedFileIsAMissingKeyAndTheNextSaveReplacesIt)
{
    const std::string good =
        registry::formatKeyText(kKeyName, {{kConfigValue, ValueType::Binary, pattern(260)}});
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"text", "Configuration = C:\\mes\\seq.txt\n"},
        {"zero bytes", std::string(1000, '\0')},
        {"cut in the header", good.substr(0, 20)},
        {"cut after a continuation", good.substr(0, good.find("\\\r\n") + 3)},
        {"too big to be ours", good + std::string(2 << 20, ';')},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        writeAll(store.keyFile(), text);
        block.assign({});
        ASSERT_TRUE(block.record("/before.txt"));
        const Data before = bytesOf(block);

        EXPECT_NO_THROW(EXPECT_FALSE(LoadConfiguration(block)));
        EXPECT_EQ(bytesOf(block), before);
        EXPECT_FALSE(store.keyExists());

        EXPECT_TRUE(SaveConfiguration(block));
        LastFilePathBlock loaded;
        EXPECT_TRUE(LoadConfiguration(loaded));
        EXPECT_EQ(bytesOf(loaded), before);
    }
}

TEST_F(FileStoreTest, SomethingOtherThanAFileAtTheKeysNameIsLeftAlone)
{
    const fs::path file = store.keyFile();
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(block.record("/before.txt"));
    const Data before = bytesOf(block);

    fs::create_directory(file);
    EXPECT_NO_THROW(EXPECT_FALSE(LoadConfiguration(block)));
    EXPECT_NO_THROW(EXPECT_FALSE(SaveConfiguration(block)));
    EXPECT_TRUE(fs::is_directory(file));
    fs::remove(file);

    // A pipe must not hang the read.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_NO_THROW(EXPECT_FALSE(LoadConfiguration(block)));
    EXPECT_NO_THROW(EXPECT_FALSE(SaveConfiguration(block)));
    EXPECT_EQ(bytesOf(block), before);
}

TEST_F(FileStoreTest, HandWrittenFileIsReadAndItsOtherValuesAreKept)
{
    // As one would write it by hand: LF line ends, 16 bytes to a line, a comment.
    const Data stored = pattern(260);
    std::string text = "Windows Registry Editor Version 5.00\n\n; Vellaro\n[" + kKeyName +
                       "]\n\"Note\"=\"gardée\"\n\"Configuration\"=hex:";
    for (std::size_t i = 0; i < stored.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(stored[i]));
        text += hex;
        if (i + 1 < stored.size())
            text += (i % 16 == 15) ? ",\\\n    " : ",";
    }
    text += "\n";
    writeAll(store.keyFile(), text);

    EXPECT_TRUE(LoadConfiguration(block));
    EXPECT_EQ(bytesOf(block), stored);

    ASSERT_TRUE(block.record("/nouveau.txt"));
    ASSERT_TRUE(SaveConfiguration(block));
    const std::vector<registry::Value> expected = {
        {"Note", ValueType::String, *registry::stringData("gardée")},
        {kConfigValue, ValueType::Binary, bytesOf(block)},
    };
    EXPECT_EQ(registry::parseKeyText(readAll(store.keyFile()), kKeyName), expected);
}

} // namespace
} // namespace vellaro::settings

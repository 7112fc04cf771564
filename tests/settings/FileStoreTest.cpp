// SPDX-License-Identifier: MIT
// The file store: where the value's file lives, its bytes, and what else may
// stand at its place.

#include "Configuration.h"
#include "platform/TemporaryName.h"
#include "FreshStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellaro::settings {
namespace {

namespace fs = std::filesystem;
using Data = std::vector<std::uint8_t>;

// The exact message a RegistryError must carry here. It is compared byte for byte, so a change of
// wording or accent in the product must be made here too.
constexpr const char* kBadType = "Type de données incorrect pour 'Configuration'";

// A file that cannot be opened gives an empty string, the same answer as an empty file.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    // An ofstream creates a file but not the folders above it. The stream is a temporary, so the
    // bytes are flushed and the file closed when the next statement ends.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

Data bytesOf(const LastFilePathBlock& block)
{
    const auto bytes = block.bytes();
    return Data(bytes.begin(), bytes.end());
}

std::string textOf(const LastFilePathBlock& block)
{
    const auto bytes = block.bytes();
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is iterated in no particular order, so the names are sorted to compare with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

/// Sets an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change, since setenv may invalidate the pointer that
        // getenv returned. A null value means that the variable is unset for the scope.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // An empty m_old means the variable did not exist, which differs from one set to an empty
        // string, so it is unset again.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object. The string literals used here
    // do.
    const char* m_name;
    std::optional<std::string> m_old;
};

class FileStoreTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees files saved by another.
    testing::FreshStore store;
    LastFilePathBlock block;
};

TEST_F(FileStoreTest, TheValueIsAFileOfItsRawBytesWhereTheKeySays)
{
    const fs::path folder =
        fs::path(store.folder()) / "SOFTWARE/Halvik/Drosen/Brevanto/V1.0/Config";
    EXPECT_EQ(store.valueFile(), (folder / "Configuration").string());

    // The middle path is shorter than the first, so bytes left over from the longer one would show
    // in the comparisons.
    for (const char* path : {"/home/u/seq.txt", "/x.txt", "/home/u/autre.txt"}) {
        ASSERT_TRUE(block.record(path));
        ASSERT_TRUE(SaveConfiguration(block));
        EXPECT_EQ(readAll(folder / "Configuration"), textOf(block));
        // A new block in each round can get its bytes from the file alone.
        LastFilePathBlock loaded;
        EXPECT_TRUE(LoadConfiguration(loaded));
        EXPECT_EQ(bytesOf(loaded), bytesOf(block));
    }
    // Each save went through a temporary file that took the value's name.
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Configuration"});
    // The top folder is checked as well, since a temporary file left outside the key's folder
    // would not show in the check above.
    EXPECT_EQ(namesIn(store.folder()), std::vector<std::string>{"SOFTWARE"});
}

TEST_F(FileStoreTest, ConfigurationFolderIsLookedUpAtEachOpen)
{
    ASSERT_TRUE(block.record("/a.txt"));
    ASSERT_TRUE(SaveConfiguration(block));
    {
        // The inner store points XDG_CONFIG_HOME at its own empty folder, and its destructor puts
        // the outer one back. The two loads agree with that only if the variable is read again at
        // each open.
        testing::FreshStore other;
        LastFilePathBlock fresh;
        EXPECT_FALSE(LoadConfiguration(fresh));
    }
    LastFilePathBlock loaded;
    EXPECT_TRUE(LoadConfiguration(loaded));
    EXPECT_EQ(loaded.path(), "/a.txt");

    // Without an absolute XDG_CONFIG_HOME, the folder is ~/.config.
    const std::string home = store.folder() + "/home";
    // HOME lies inside the store's folder, so what is written under it goes away with the store.
    ScopedEnv homeEnv("HOME", home.c_str());
    // The cast gives the list a single element type, as a bare nullptr could not be deduced
    // together with the strings. Null stands for an unset variable.
    for (const char* configHome : {"relative/folder", "", static_cast<const char*>(nullptr)}) {
        ScopedEnv configEnv("XDG_CONFIG_HOME", configHome);
        // Without this, a file from the previous round could satisfy the check although the save
        // went elsewhere.
        fs::remove_all(home);
        ASSERT_TRUE(SaveConfiguration(block));
        EXPECT_EQ(
            readAll(home + "/.config/SOFTWARE/Halvik/Drosen/Brevanto/V1.0/Config/Configuration"),
            textOf(block));
    }
}

// Whatever stands where a folder or the value's file should be, a load neither
// hangs nor throws nor changes the block, and a save writes nothing and leaves
// the thing in place.
TEST_F(FileStoreTest, WhatIsNotOursAtTheValuesPlaceIsAKeyThatCannotBeOpened)
{
    const fs::path value = store.valueFile();
    const struct {
        const char* what;
        std::function<bool()> plant; // false: not possible here
    } cases[] = {
        {"a folder", [&] { return fs::create_directories(value); }},
        {"a pipe", [&] { return ::mkfifo(value.c_str(), 0600) == 0; }},
        {"a link to itself",
         [&] {
             // The target is the bare file name, which is resolved in the link's own folder and so
             // leads back to the link.
             fs::create_symlink(value.filename(), value);
             return true;
         }},
        {"an unreadable file",
         [&] {
             writeAll(value, std::string(260, 'x'));
             // Permission bits do not stop root from reading, so the case counts as not possible
             // for that user.
             return ::chmod(value.c_str(), 0) == 0 && ::geteuid() != 0;
         }},
        {"a file where the key's folder should be",
         [&] {
             // The loop has just created this folder, and it must go before a regular file can
             // take its name.
             fs::remove_all(value.parent_path());
             writeAll(value.parent_path(), "not a folder");
             return true;
         }},
    };
    ASSERT_TRUE(block.record("/before.txt"));
    const Data before = bytesOf(block);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(value.parent_path());
        if (!c.plant()) {
            std::cout << "not tried here (root reads every file): " << c.what << "\n";
        } else {
            // A throw is reported as a failure without leaving the loop, so the cleanup below
            // still runs and the other cases are tried.
            EXPECT_NO_THROW(EXPECT_FALSE(LoadConfiguration(block)));
            EXPECT_EQ(bytesOf(block), before);
            EXPECT_NO_THROW(EXPECT_FALSE(SaveConfiguration(block)));
            // symlink_status does not follow links, so the link to itself counts as existing. The
            // second half covers the last case, where the parent is a file and nothing can stand
            // below it.
            EXPECT_TRUE(fs::exists(fs::symlink_status(value.parent_path() / value.filename())) ||
                        fs::is_regular_file(value.parent_path()));
        }
        // Each case needs an empty place: create_directories, for one, returns false when the
        // folder already exists, and the case would be skipped.
        fs::remove_all(fs::path(store.folder()) / "SOFTWARE");
    }
}

TEST_F(FileStoreTest, OnlyTheFirst261BytesOfAHugeFileAreRead)
{
    // resize_file needs an existing file, so an empty one is made first. It then grows to 64 x
    // 2^30 bytes, a product that needs the 64-bit cast.
    writeAll(store.valueFile(), "");
    // Sparse: reading it whole would take minutes and all the memory there is.
    fs::resize_file(store.valueFile(), std::uintmax_t{64} << 30);
    ASSERT_TRUE(block.record("/before.txt"));
    const Data before = bytesOf(block);
    try {
        // Unlike the obstacles above, a file that opens but has the wrong size must raise an error
        // rather than return false.
        LoadConfiguration(block);
        ADD_FAILURE() << "no RegistryError";
    } catch (const RegistryError& error) {
        EXPECT_STREQ(error.what(), kBadType);
    }
    // The failed load must leave the block as it was, byte for byte.
    EXPECT_EQ(bytesOf(block), before);
}

// A temporary file that a killed save left is removed by the next save.
TEST_F(FileStoreTest, ALeftoverOfTheValueIsRemovedByTheNextSave)
{
    const fs::path folder = fs::path(store.valueFile()).parent_path();
    // The name comes from the product's own temporaryName, so the test follows its naming scheme.
    // The Notes file shows that the cleanup spares other files.
    writeAll(folder / temporaryName("Configuration", 7), std::string(260, 'x'));
    writeAll(folder / "Notes", "kept");
    ASSERT_TRUE(SaveConfiguration(block));
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"Configuration", "Notes"}));
}

} // namespace
} // namespace vellaro::settings

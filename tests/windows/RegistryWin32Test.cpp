// SPDX-License-Identifier: MIT
// The last-file setting against the real registry of the current user, looked
// at with the registry's own calls rather than through our layer.

#include "Configuration.h"
#include "WinTestSupport.h"
#include "FreshStore.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

namespace vellaro::wintest {
namespace {

using settings::kConfigKey;
using settings::kConfigValue;
using Bytes = LastFilePathBlock::Bytes;

// Checks how the last-file block travels to and from the registry, byte for byte, and what a load
// does with stored data of another type or size. Saves and loads go through settings, while
// keyExists and storedValue look directly at what a save left and putValue plants what a load will
// meet. Tests that expect a change or a refusal fill the block with patterned first, so the bytes
// a load touched stand out from those it left. The fixture's store keeps each test's key apart
// from the user's own setting.
const std::wstring kKey = wide(kConfigKey);
const std::wstring kValue = wide(kConfigValue);
const std::wstring kTopKey = L"SOFTWARE\\Halvik";
const std::string kWrongType = "Type de données incorrect pour 'Configuration'";

// The path is relative to HKEY_CURRENT_USER. A failed open of whatever kind counts as absent,
// denied access as much as a missing key.
bool keyExists(const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// RegCreateKeyExW opens the key or makes it along with missing parents, so this works on the empty
// store a test starts with. It returns void because the ASSERT macros need that.
void putValue(DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, kValue.c_str(), 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The defaults are also the answer when storedValue finds nothing: REG_NONE and no bytes.
struct Stored {
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> bytes;
};

Stored storedValue()
{
    Stored stored;
    DWORD size = 0;
    // The null buffer asks only for type and size, which sets the length of the vector for the
    // second call. RRF_RT_ANY takes whichever type is stored, and RRF_NOEXPAND keeps %NAME% parts
    // as they were written.
    if (RegGetValueW(HKEY_CURRENT_USER, kKey.c_str(), kValue.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                     &stored.type, nullptr, &size) != ERROR_SUCCESS)
        return stored;
    stored.bytes.resize(size);
    RegGetValueW(HKEY_CURRENT_USER, kKey.c_str(), kValue.c_str(), RRF_RT_ANY | RRF_NOEXPAND,
                 &stored.type, stored.bytes.data(), &size);
    return stored;
}

/// A block whose every byte is known: a path, its terminator, then a pattern.
Bytes patterned(const char* path)
{
    Bytes bytes{};
    // The pattern runs from 0xA0 to 0xBF and is never zero, so the path's terminator is the only
    // zero byte. For "C:\\kept.txt", 11 characters, byte 11 is the terminator and byte 12 is 0xAC.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0xA0 + i % 32);
    // The path and its terminator must fit in the block, as nothing here limits the copy.
    std::memcpy(bytes.data(), path, std::strlen(path) + 1);
    return bytes;
}

// Each test starts without the product's key; a user's own setting is set
// aside meanwhile and put back afterwards.
class Registry : public ::testing::Test {
private:
    // GoogleTest builds a new fixture object for each test, so this member's lifetime brackets one
    // test body, or one parameter of RegistryRefuses.
    settings::testing::FreshStore m_store;
};

TEST_F(Registry, SaveCreatesTheKeyWithItsParentsAndA260ByteBinaryValue)
{
    LastFilePathBlock block;
    block.assign(patterned("C:\\mes feuilles\\seq.txt"));
    ASSERT_TRUE(settings::SaveConfiguration(block));

    std::wstring path;
    // The path grows by one level per turn, so a failure names the first level that is missing.
    for (const wchar_t* part :
         {L"SOFTWARE", L"\\Halvik", L"\\Drosen", L"\\Brevanto", L"\\V1.0", L"\\Config"}) {
        path += part;
        EXPECT_TRUE(keyExists(path)) << utf8(path);
    }
    const Stored stored = storedValue();
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_BINARY));
    const Bytes expected = block.bytes();
    EXPECT_EQ(stored.bytes, std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST_F(Registry, LoadReadsBackWhatWasSaved)
{
    LastFilePathBlock saved;
    saved.assign(patterned("C:\\a\\long\\path\\sheet.txt"));
    saved.record("C:\\x.txt"); // the tail of the longer path stays behind the terminator
    ASSERT_TRUE(settings::SaveConfiguration(saved));

    LastFilePathBlock loaded;
    EXPECT_TRUE(settings::LoadConfiguration(loaded));
    // Comparing whole blocks also covers the bytes behind the terminator, which path() does not
    // show.
    EXPECT_EQ(loaded.bytes(), saved.bytes());
    EXPECT_EQ(loaded.path(), "C:\\x.txt");
}

TEST_F(Registry, MissingKeyReadsNothing)
{
    LastFilePathBlock block;
    block.assign(patterned("C:\\kept.txt"));
    EXPECT_FALSE(settings::LoadConfiguration(block));
    // With no key at all the block stays as it was, unlike the case where the key exists without
    // its value.
    EXPECT_EQ(block.bytes(), patterned("C:\\kept.txt"));
    EXPECT_FALSE(keyExists(kTopKey)); // loading creates nothing
}

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct Refused {
    const char* label;
    DWORD type;
    std::vector<std::uint8_t> data;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const Refused& r, std::ostream* out)
{
    *out << r.label;
}

class RegistryRefuses : public Registry, public ::testing::WithParamInterface<Refused> {};

TEST_P(RegistryRefuses, WrongTypeOrSizeIsReportedAndTheBlockKept)
{
    const Refused r = GetParam();
    putValue(r.type, r.data.data(), static_cast<DWORD>(r.data.size()));
    LastFilePathBlock block;
    block.assign(patterned("C:\\kept.txt"));
    // A try block rather than EXPECT_THROW, because the message is compared too and the block is
    // examined after the throw.
    try {
        settings::LoadConfiguration(block);
        ADD_FAILURE() << "no RegistryError";
    } catch (const settings::RegistryError& error) {
        EXPECT_EQ(std::string(error.what()), kWrongType);
    }
    EXPECT_EQ(block.bytes(), patterned("C:\\kept.txt"));
}

// The size counts the terminator: "C:\\seq.txt" has 10 characters and gives 22 bytes.
std::vector<std::uint8_t> utf16z(const wchar_t* text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    return {bytes, bytes + (std::wcslen(text) + 1) * sizeof(wchar_t)};
}

// The 261-byte case has the accepted type but is one byte too long; the 260-byte string has the
// full size, so only its type can cause the refusal.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryRefuses,
    ::testing::Values(Refused{"string", REG_SZ, utf16z(L"C:\\seq.txt")},
                      Refused{"expandable_string", REG_EXPAND_SZ, utf16z(L"%TEMP%\\seq.txt")},
                      Refused{"dword", REG_DWORD, {42, 0, 0, 0}},
                      Refused{"binary_of_261_bytes", REG_BINARY,
                              std::vector<std::uint8_t>(261, 'x')},
                      Refused{"string_of_260_bytes", REG_SZ, std::vector<std::uint8_t>(260, 'x')}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Registry, ShortValueIsCopiedThenThePathCleared)
{
    std::vector<std::uint8_t> shortValue(100, 'q');
    putValue(REG_BINARY, shortValue.data(), 100);
    LastFilePathBlock block;
    block.assign(patterned("C:\\kept.txt"));
    EXPECT_FALSE(settings::LoadConfiguration(block));

    // The 100 stored bytes replace the start of the block, then byte 0 becomes zero: bytes 1 to 99
    // are 'q' and the pattern goes on from byte 100.
    Bytes expected = patterned("C:\\kept.txt");
    std::memset(expected.data(), 'q', 100);
    expected[0] = 0;
    EXPECT_EQ(block.bytes(), expected);
    EXPECT_EQ(block.path(), "");

    // The next save writes the full block again.
    ASSERT_TRUE(settings::SaveConfiguration(block));
    EXPECT_EQ(storedValue().bytes.size(), LastFilePathBlock::kSize);
}

// The key is created empty, so the load gets past opening it and fails only on the value.
TEST_F(Registry, MissingValueClearsThePath)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    LastFilePathBlock block;
    block.assign(patterned("C:\\kept.txt"));
    EXPECT_FALSE(settings::LoadConfiguration(block));
    EXPECT_EQ(block.path(), "");
    // Byte 1 is still the colon of "C:", which shows that the path was emptied through its first
    // byte and not by wiping the text.
    EXPECT_EQ(block.bytes()[1], patterned("C:\\kept.txt")[1]);
}

// REG_NONE with a full-size block is accepted, so the refusals above concern particular types and
// not everything other than REG_BINARY.
TEST_F(Registry, OtherTypesAreReadLikeBinary)
{
    const Bytes bytes = patterned("C:\\autre.txt");
    putValue(REG_NONE, bytes.data(), static_cast<DWORD>(bytes.size()));
    LastFilePathBlock block;
    EXPECT_TRUE(settings::LoadConfiguration(block));
    EXPECT_EQ(block.bytes(), bytes);
}

// For the runner's look from outside with "reg query": saves a block holding
// the given path and leaves it in the registry.
TEST(RegistryForOutsideCheck, SaveAndLeave)
{
    // A plain TEST without the Registry fixture, whose store would put the earlier setting back
    // and take away the value the runner wants to see.
    const std::string path = environment("VELLARO_SAVE_PATH");
    if (path.empty())
        GTEST_SKIP() << "only when the runner asks for it (VELLARO_SAVE_PATH)";
    LastFilePathBlock block;
    ASSERT_TRUE(block.record(path));
    ASSERT_TRUE(settings::SaveConfiguration(block));
}

} // namespace
} // namespace vellaro::wintest

// SPDX-License-Identifier: MIT
// The setting's load and save over whichever store this platform has.

#include "Configuration.h"
#include "FreshStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vellaro::settings {
namespace {

using testing::ValueType;
using Bytes = LastFilePathBlock::Bytes;
using Data = std::vector<std::uint8_t>;

// These are compared in full with what() of the error, so a change of wording in the code under
// test has to be made here too.
constexpr const char* kBadType = "Type de données incorrect pour 'Configuration'";
constexpr const char* kCannotWrite = "Erreur à la définition des données pour 'Configuration'";

/// Bytes that are never 0 and differ from one position to the next.
Data pattern(std::size_t size)
{
    // Values run from 1 to 251 and so fit a byte: position 0 gives 1, position 1 gives 38,
    // position 7 gives 9. Having no 0 matters, since a 0 byte ends the path; the zeros in a block
    // are then those a test puts there.
    Data data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(1 + (i * 37) % 251);
    return data;
}

Data pathBlock(const std::string& path)
{
    // The path must fit in kSize bytes, as the copy isn't bounded. What follows it stays 0.
    Data data(LastFilePathBlock::kSize, 0);
    std::copy(path.begin(), path.end(), data.begin());
    return data;
}

Data bytesOf(const LastFilePathBlock& block)
{
    const Bytes bytes = block.bytes();
    return Data(bytes.begin(), bytes.end());
}

/// The message of the RegistryError that @p action throws, or "" when none.
template <typename Action> std::string errorOf(Action action)
{
    // Other exception types aren't caught here and fail the test that meets them.
    try {
        action();
    } catch (const RegistryError& error) {
        return error.what();
    }
    return {};
}

// GoogleTest builds a new fixture object for each test, so neither the stored value nor the block
// carries over from one test to the next.
class ConfigurationTest : public ::testing::Test {
protected:
    testing::FreshStore store;
    LastFilePathBlock block;
};

// --- Loading whatever the store holds ------------------------------------

enum class Outcome {
    Untouched, ///< false, block unchanged
    Complete,  ///< true, block = the value
    Short,     ///< false, the value over the block's start, then the path emptied
    Refused,   ///< the type message, block unchanged
};

// key and type together give three starting points: no key, a key without the value, and a key
// with the value. data matters to the store in the last one alone.
struct LoadCase {
    const char* name;
    bool key;                      ///< the key exists
    std::optional<ValueType> type; ///< the value exists, with this type
    Data data;
    Outcome outcome;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LoadCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadTest : public ConfigurationTest, public ::testing::WithParamInterface<LoadCase> {};

// A missing key leaves the block alone. Otherwise the size decides: 260 bytes load in full, fewer
// load with the path emptied, more are refused. String, ExpandString and Dword values are refused
// for their type, whatever their size.
TEST_P(LoadTest, ReadsAsTheSettingSays)
{
    const LoadCase& c = GetParam();
    if (c.type) {
        ASSERT_TRUE(store.putValue(*c.type, c.data));
    } else if (c.key) {
        // The key is made to exist by writing a value under another name, which leaves the one the
        // load looks for absent.
        ASSERT_TRUE(store.putValue(ValueType::Binary, {}, "Autre"));
    }

    // A previous path with a tail behind its terminator, to see what a load changes.
    LastFilePathBlock::Bytes before{};
    const Data previous = pattern(LastFilePathBlock::kSize);
    std::copy(previous.begin(), previous.end(), before.begin());
    // Ends the old path after 12 characters and leaves 247 nonzero bytes behind the terminator, so
    // a load that clears or rewrites the tail is noticed.
    before[12] = 0;
    block.assign(before);

    // Stays false when the load throws, which is what the check against Complete expects of a
    // refused value.
    bool result = false;
    const std::string error = errorOf([&] { result = LoadConfiguration(block); });

    Data expected(before.begin(), before.end());
    switch (c.outcome) {
    case Outcome::Untouched:
        break;
    case Outcome::Complete:
        expected = c.data;
        break;
    case Outcome::Short:
        // The short value covers the start and the old bytes stay behind it. The first byte is
        // zeroed after the copy, since the copy would overwrite it. With no data at all, that zero
        // is the one change.
        std::copy(c.data.begin(), c.data.end(), expected.begin());
        expected[0] = 0;
        break;
    case Outcome::Refused:
        break;
    }
    EXPECT_EQ(error, c.outcome == Outcome::Refused ? kBadType : "");
    EXPECT_EQ(result, c.outcome == Outcome::Complete);
    EXPECT_EQ(bytesOf(block), expected);
}

std::string caseName(const ::testing::TestParamInfo<LoadCase>& info)
{
    // GoogleTest takes this as part of the test's name, so it must be unique within the suite and
    // made of letters, digits or underscores.
    return info.param.name;
}

// Sizes 259, 260 and 261 stand on both sides of the exact length. A key without the value counts
// as a short value of no bytes, unlike a missing key, which changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Store, LoadTest,
    ::testing::Values(
        LoadCase{"NoKeyOnFirstRun", false, std::nullopt, {}, Outcome::Untouched},
        LoadCase{"KeyWithoutTheValue", true, std::nullopt, {}, Outcome::Short},
        LoadCase{"Binary260", true, ValueType::Binary, pattern(260), Outcome::Complete},
        LoadCase{"Binary100", true, ValueType::Binary, pattern(100), Outcome::Short},
        LoadCase{"Binary259", true, ValueType::Binary, pattern(259), Outcome::Short},
        LoadCase{"BinaryEmpty", true, ValueType::Binary, {}, Outcome::Short},
        LoadCase{"Binary261", true, ValueType::Binary, pattern(261), Outcome::Refused}),
    caseName);

#ifdef _WIN32
/// A multi-string of @p size bytes that ends with its two NUL characters: the
/// registry adds a terminator to a string-type value written without one.
Data terminatedPattern(std::size_t size)
{
    Data data = pattern(size);
    // size must be at least 4, or these indexes wrap round.
    data[size - 1] = data[size - 2] = data[size - 3] = data[size - 4] = 0;
    return data;
}

Data dword(std::uint32_t n)
{
    // Lowest byte first: 42 gives 2A 00 00 00.
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
            static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
}

/// A string value as the registry keeps it: UTF-16LE with its terminator.
Data text(const char* s)
{
    // Holds for ASCII alone, where the high byte of a UTF-16 unit is 0: "C:" becomes 43 00 3A 00,
    // then 00 00.
    Data data;
    for (; *s != '\0'; ++s)
        data.insert(data.end(), {static_cast<std::uint8_t>(*s), 0});
    data.insert(data.end(), {0, 0});
    return data;
}

// Only the registry keeps a type beside the bytes.
INSTANTIATE_TEST_SUITE_P(
    Types, LoadTest,
    ::testing::Values(
        LoadCase{"String", true, ValueType::String, text("C:\\mes\\seq.txt"), Outcome::Refused},
        LoadCase{"ExpandString", true, ValueType::ExpandString, text("%TEMP%\\seq.txt"),
                 Outcome::Refused},
        LoadCase{"Dword", true, ValueType::Dword, dword(42), Outcome::Refused},
        LoadCase{"NoneType260", true, ValueType::None, pattern(260), Outcome::Complete},
        LoadCase{"MultiString260", true, ValueType::MultiString, terminatedPattern(260),
                 Outcome::Complete},
        LoadCase{"UnnumberedType260", true, static_cast<ValueType>(0x42), pattern(260),
                 Outcome::Complete},
        LoadCase{"Qword", true, ValueType::Qword, pattern(8), Outcome::Short},
        LoadCase{"DwordBigEndian", true, ValueType::DwordBigEndian, dword(42), Outcome::Short},
        LoadCase{"OtherType261", true, ValueType::None, pattern(261), Outcome::Refused}),
    caseName);
#endif

// --- A run: load at show, conversions, save at close ----------------------

TEST_F(ConfigurationTest, FirstRunThenAConversionSavesThePathPaddedWithZeros)
{
    EXPECT_FALSE(LoadConfiguration(block));
    EXPECT_EQ(bytesOf(block), Data(LastFilePathBlock::kSize, 0));

    const std::string path = "C:\\mes\\seq.txt";
    ASSERT_TRUE(block.record(path));
    EXPECT_TRUE(SaveConfiguration(block));

    // Read straight from the store, so the type and the padding are checked without relying on
    // LoadConfiguration.
    const auto stored = store.value();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, ValueType::Binary);
    EXPECT_EQ(stored->data, pathBlock(path));

    // A second block stands for the next run of the program, which knows nothing but what was
    // stored.
    LastFilePathBlock next;
    EXPECT_TRUE(LoadConfiguration(next));
    EXPECT_EQ(next.path(), path);
}

TEST_F(ConfigurationTest, ClosingWithoutConvertingWritesBackWhatWasLoaded)
{
    // First run: all zero.
    EXPECT_FALSE(LoadConfiguration(block));
    // Saving doesn't depend on a path having been recorded: a block that is still all zero is
    // written whole.
    EXPECT_TRUE(SaveConfiguration(block));
    EXPECT_EQ(store.value()->data, Data(LastFilePathBlock::kSize, 0));

    // A block whose bytes behind the terminator carry anything.
    Data loaded = pattern(LastFilePathBlock::kSize);
    // The path ends after five characters, with nonzero bytes behind it. They must come back from
    // the save unchanged, so neither load nor save may tidy the tail.
    loaded[5] = 0;
    ASSERT_TRUE(store.putValue(ValueType::Binary, loaded));
    LastFilePathBlock again;
    EXPECT_TRUE(LoadConfiguration(again));
    EXPECT_TRUE(SaveConfiguration(again));
    EXPECT_EQ(store.value()->type, ValueType::Binary);
    EXPECT_EQ(store.value()->data, loaded);
}

TEST_F(ConfigurationTest, AShortValueEmptiesThePathAndTheNextSaveIsComplete)
{
    const Data shortValue = pattern(100);
    ASSERT_TRUE(store.putValue(ValueType::Binary, shortValue));
    EXPECT_FALSE(LoadConfiguration(block));
    EXPECT_EQ(block.path(), "");

    EXPECT_TRUE(SaveConfiguration(block));
    Data expected(LastFilePathBlock::kSize, 0);
    // Starts at 1 because the load zeroed byte 0 to empty the path. Bytes 1 to 99 are still those
    // of the short value, and 100 to 259 are the zeros the block began with.
    std::copy(shortValue.begin() + 1, shortValue.end(), expected.begin() + 1);
    EXPECT_EQ(store.value()->data, expected);
}

TEST_F(ConfigurationTest, AShorterPathLeavesTheTailOfTheLongerOneInTheSavedBlock)
{
    const std::string longer = "C:\\a\\long\\path\\sheet.txt";
    const std::string shorter = "C:\\x.txt";
    ASSERT_TRUE(block.record(longer));
    ASSERT_TRUE(block.record(shorter));
    EXPECT_TRUE(SaveConfiguration(block));

    // The shorter path takes bytes 0 to 7 and its terminator byte 8. Bytes 9 to 23 still hold the
    // end of the 24-character path, as record writes no further than the terminator.
    Data expected = pathBlock(longer);
    std::copy(shorter.begin(), shorter.end(), expected.begin());
    expected[shorter.size()] = 0;
    EXPECT_EQ(store.value()->data, expected);
}

// A value of 300 bytes makes the load throw, and the store must still hold all of it afterwards.
TEST_F(ConfigurationTest, RefusedValueIsNotReplacedByTheLoad)
{
    ASSERT_TRUE(store.putValue(ValueType::Binary, pattern(300)));
    EXPECT_EQ(errorOf([&] { LoadConfiguration(block); }), kBadType);
    EXPECT_EQ(store.value()->data, pattern(300));
}

TEST_F(ConfigurationTest, KeyThatCannotBeCreatedSavesNothingSilently)
{
    // A non-empty reason means that this condition can't be set up here, so the test is skipped
    // and doesn't fail.
    const std::string reason = store.makeKeyUncreatable();
    if (!reason.empty())
        GTEST_SKIP() << reason;
    ASSERT_TRUE(block.record("C:\\mes\\seq.txt"));

    // Starts as true so that the false checked below has to come from SaveConfiguration. A key
    // that can't be created gives a plain false, whereas a value that can't be written throws.
    bool saved = true;
    EXPECT_EQ(errorOf([&] { saved = SaveConfiguration(block); }), "");
    EXPECT_FALSE(saved);
    EXPECT_FALSE(store.keyExists());
    EXPECT_FALSE(LoadConfiguration(block));
}

TEST_F(ConfigurationTest, ValueThatCannotBeWrittenIsReported)
{
    const Data stored = pathBlock("C:\\mes\\seq.txt");
    ASSERT_TRUE(store.putValue(ValueType::Binary, stored));
    // Has to follow putValue, which needs the value to be writable still.
    const std::string reason = store.makeValueUnwritable();
    if (!reason.empty())
        GTEST_SKIP() << reason;

    // Blocking writes leaves reading possible, so the error below comes from the save alone.
    EXPECT_TRUE(LoadConfiguration(block));
    ASSERT_TRUE(block.record("C:\\autre.txt"));
    EXPECT_EQ(errorOf([&] { SaveConfiguration(block); }), kCannotWrite);
    // The failed save must leave the earlier path whole, with nothing of the new one in it.
    EXPECT_EQ(store.value()->data, stored);
}

} // namespace
} // namespace vellaro::settings

// SPDX-License-Identifier: MIT
// The table of forms is the one answer to "what is this file": every row's
// writer gives a file its reader, its extensions and its content all tell as
// that row.

#include "FileFormats.h"
#include "DumpReader.h"
#include "MemorySource.h"
#include "RandomSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace vellaro {
namespace {

std::string upper(std::string text)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values other
    // than EOF, and a plain char above 0x7F is negative where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The bytes come from memory, so name is only text handed on to readDump and no such file has to
// exist.
DumpResult readAs(const std::string& bytes, DumpFormatChoice choice, const std::string& name)
{
    MemorySource source(bytes);
    return readDump(source, choice, name);
}

TEST(FileFormats, EveryRowReadsWhatItWritesAndIsToldByNameAndContent)
{
    const Image image = test::randomImage(31);
    // Both sets outlive the loop over the rows, so a word or extension claimed by two rows fails
    // at its second insert.
    std::set<std::string> extensions;
    std::set<std::string> words;
    for (const FileFormat& row : fileFormats()) {
        SCOPED_TRACE(row.name);
        // Addresses are compared, not contents: the lookup must return the table's own row, so two
        // rows with the same format would fail here.
        EXPECT_EQ(&fileFormat(row.format), &row);
        EXPECT_EQ(dumpFormatName(row.format), std::string(row.name));
        EXPECT_TRUE(words.insert(row.word).second) << "word twice: " << row.word;
        EXPECT_EQ(dumpFormatChoiceOfWord(row.word), row.choice);
        EXPECT_NE(dumpFormatWords().find(row.word), std::string::npos);
        const std::string written = row.write(image, "chip.BIN");
        // Forced, by each extension in either case, and by content alone.
        std::vector<std::pair<DumpFormatChoice, std::string>> reads = {
            {row.choice, "chip"}, {DumpFormatChoice::Guess, "chip"}};
        // Without this a row with no extensions would skip the inner loop and pass with its names
        // unchecked.
        ASSERT_FALSE(row.extensions.empty());
        for (const std::string extension : row.extensions) {
            EXPECT_TRUE(extensions.insert(extension).second) << "extension twice: " << extension;
            EXPECT_EQ(dumpFormatOfName("dir/chip." + extension), row.format);
            EXPECT_EQ(dumpFormatOfName("CHIP." + upper(extension)), row.format);
            EXPECT_NE(extensionList(row).find("." + extension), std::string::npos);
            EXPECT_NE(dialogPatterns(row).find("*." + extension), std::string::npos);
            EXPECT_NE(dialogPatterns(row).find("*." + upper(extension)), std::string::npos);
            // The bare name "chip" leaves a guess only the content; these add one guess per
            // extension, so a row with two extensions is read four times.
            reads.push_back({DumpFormatChoice::Guess, "chip." + extension});
        }
        for (const auto& [choice, name] : reads) {
            SCOPED_TRACE(name);
            const DumpResult read = readAs(written, choice, name);
            // An assertion rather than an expectation, because the next lines dereference the
            // dump; a failure ends the whole test, later rows included.
            ASSERT_TRUE(read.dump) << read.error;
            EXPECT_EQ(read.dump->format, row.format);
            EXPECT_EQ(read.dump->bytes, image);
        }
        EXPECT_EQ(dialogFilter(row),
                  std::string(row.filterName) + " (" + dialogPatterns(row) + ")");
    }
    EXPECT_EQ(dumpFormatChoiceOfWord("text"), DumpFormatChoice::Text);
    EXPECT_EQ(dumpFormatChoiceOfWord("hex"), std::nullopt);
    EXPECT_EQ(dumpFormatOfName("chip.txt"), std::nullopt);
    // The last dot here belongs to a directory, so the file name "seq" has no extension and must
    // give no format.
    EXPECT_EQ(dumpFormatOfName("chip.hex/seq"), std::nullopt);
}

} // namespace
} // namespace vellaro

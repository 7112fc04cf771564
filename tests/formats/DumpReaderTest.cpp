#include "DumpReader.h"
#include "IntelHex.h"
#include "MemorySource.h"
#include "RandomSheet.h"
#include "SRecord.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

namespace vellaro {
namespace {

using test::randomImage;

DumpResult read(const std::string& bytes)
{
    MemorySource source(bytes);
    return readDump(source);
}

TEST(DumpReader, ReadsBackWhatWeWriteInEachForm)
{
    const Image image = randomImage(7);
    const std::string binary(reinterpret_cast<const char*>(image.data()), image.size());
    const struct {
        std::string text;
        DumpFormat format;
    } forms[] = {{binary, DumpFormat::Binary},
                 {intelHexText(image), DumpFormat::IntelHex},
                 {sRecordText(image, "seq.BIN"), DumpFormat::SRecord}};
    for (const auto& form : forms) {
        SCOPED_TRACE(dumpFormatName(form.format));
        const DumpResult result = read(form.text);
        ASSERT_TRUE(result.dump) << result.error;
        EXPECT_EQ(result.dump->format, form.format);
        EXPECT_EQ(result.dump->bytes, image);
        EXPECT_FALSE(result.dump->larger());
    }
}

TEST(DumpReader, RecordLayout)
{
    Image image{};
    image[0] = 0x12;
    const std::string hex = intelHexText(image);
    EXPECT_EQ(hex.substr(0, 45), ":1000000012000000000000000000000000000000DE\r\n");
    EXPECT_EQ(hex.substr(hex.size() - 13), ":00000001FF\r\n");
    const std::string srec = sRecordText(image, "A");
    EXPECT_EQ(srec.substr(0, 14), "S004000041BA\r\n");
    EXPECT_EQ(srec.substr(srec.size() - 12), "S9030000FC\r\n");
}

TEST(DumpReader, LargerDumpKeepsItsFirstImage)
{
    const Image image = randomImage(3);
    std::string binary(reinterpret_cast<const char*>(image.data()), image.size());
    binary += std::string(8192, '\x55');
    const DumpResult result = read(binary);
    ASSERT_TRUE(result.dump);
    EXPECT_TRUE(result.dump->larger());
    EXPECT_EQ(result.dump->extent, 4096u + 8192u);
    EXPECT_EQ(result.dump->bytes, image);
}

TEST(DumpReader, RefusesBadFilesNamingTheRecord)
{
    const std::string hex = intelHexText(Image{});
    const std::string srec = sRecordText(Image{}, "x");
    std::string badChecksum = hex;
    badChecksum[3 * 45 + 43] = '0'; // line 4's checksum
    std::string badDigit = srec;
    badDigit[14 + 10] = 'G'; // line 2
    std::string countMismatch = srec;
    countMismatch.insert(countMismatch.size() - 12, "S5030005F7\r\n");
    const struct {
        const char* name;
        std::string bytes;
        int line;
    } cases[] = {
        {"short binary", std::string(100, '\0'), 0},
        {"bad checksum", badChecksum, 4},
        {"no end record", hex.substr(0, hex.size() - 13), 0},
        {"a record missing", hex.substr(0, 45) + hex.substr(90), 0},
        {"unknown record type", ":0000000AF6\r\n" + hex, 1},
        {"wrong length", ":0500000001FA\r\n" + hex, 1},
        {"not hex", badDigit, 2},
        {"record count", countMismatch, 258},
        {"two values for one address", ":0100000001FE\r\n:0100000002FD\r\n" + hex, 2},
        {"text after the records", hex.substr(0, 45) + "junk\r\n" + hex, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DumpResult result = read(c.bytes);
        EXPECT_FALSE(result.dump);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(result.errorLine, c.line) << result.error;
    }
}

TEST(DumpReader, TellsFormsApartByContent)
{
    Image image{};
    image[0] = ':'; // a binary image may start like a record
    const std::string binary(reinterpret_cast<const char*>(image.data()), image.size());
    MemorySource source(binary);
    EXPECT_EQ(detectDumpFormat(source), DumpFormat::Binary);
    const DumpResult lowerCase = read("\r\n" + [] {
        std::string text = intelHexText(Image{});
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }());
    ASSERT_TRUE(lowerCase.dump) << lowerCase.error;
    EXPECT_EQ(lowerCase.dump->format, DumpFormat::IntelHex);
}

} // namespace
} // namespace vellaro

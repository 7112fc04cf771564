// SPDX-License-Identifier: MIT
#include "DumpReader.h"
#include "IntelHex.h"
#include "MemorySource.h"
#include "RandomSheet.h"
#include "SRecord.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <string>

namespace vellaro {
namespace {

using test::randomImage;

// Gives readDump neither a file name nor a chosen form, so the tests that go through here see the
// form told from the bytes alone.
DumpResult read(const std::string& bytes)
{
    MemorySource source(bytes);
    return readDump(source);
}

TEST(DumpReader, ReadsBackWhatWeWriteInEachForm)
{
    const Image image = randomImage(7);
    // The length is passed along because a random image can hold NUL bytes, and a string built
    // from the pointer alone would stop at the first one.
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
        // An assert rather than an expect, since the lines after it dereference the optional.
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
    // A record line takes 45 characters: the mark, 8 digits of length, address and type, 32 digits
    // of data, 2 of checksum, then CR LF. The bytes sum to 0x10 + 0x12 = 0x22, and 0x100 - 0x22
    // gives the DE at the end.
    EXPECT_EQ(hex.substr(0, 45), ":1000000012000000000000000000000000000000DE\r\n");
    EXPECT_EQ(hex.substr(hex.size() - 13), ":00000001FF\r\n");
    const std::string srec = sRecordText(image, "A");
    // The count 04 covers two address bytes, the one letter and the checksum. 0x04 + 0x41 = 0x45,
    // whose complement is BA.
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
    // The extent counts the whole file, 12288 bytes, while the bytes kept are just the first 4096.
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
    // With a one-letter name the header line takes 14 characters, CR LF included. Offset 10 in the
    // next line is past S1, the count, the address and one data byte, so the G lands in the second
    // data byte.
    badDigit[14 + 10] = 'G'; // line 2
    std::string countMismatch = srec;
    countMismatch.insert(countMismatch.size() - 12, "S5030005F7\r\n");
    // Records made up for one fault are otherwise sound: 0A + F6 and 05 + 01 + FA both sum to
    // 0x100, so the type and the length have to be what is refused. The missing-record row cuts
    // out characters 45 to 89, the second record, which leaves addresses 0x10 to 0x1F without a
    // value.
    const struct {
        const char* name;
        std::string bytes;
        // Expected errorLine, counted from 1. 0 stands for a fault of the file as a whole, such as
        // a short binary or a hole in the addresses.
        std::uint64_t line;
    } cases[] = {
        {"short binary", std::string(100, '\0'), 0},
        {"bad checksum", badChecksum, 4},
        {"a record missing", hex.substr(0, 45) + hex.substr(90), 0},
        {"unknown record type", ":0000000AF6\r\n" + hex, 1},
        {"wrong length", ":0500000001FA\r\n" + hex, 1},
        {"not hex", badDigit, 2},
        {"record count", countMismatch, 258},
        {"two values for one address", ":0100000001FE\r\n:0100000002FD\r\n" + hex, 2},
        {"a bad first record after a comment", "; chip\r\n:1000000G\r\n" + hex, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DumpResult result = read(c.bytes);
        EXPECT_FALSE(result.dump);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(result.errorLine, c.line) << result.error;
    }
}

/// The read of a dump named @p name forced to @p choice: its form, or "error LINE".
std::string formRead(const std::string& bytes, const char* name,
                     DumpFormatChoice choice = DumpFormatChoice::Guess)
{
    MemorySource source(bytes);
    const DumpResult result = readDump(source, choice, name);
    // Folding the verdict, the line and the form into one string lets a table row state its
    // outcome in a single column.
    if (!result.dump)
        return "error " + std::to_string(result.errorLine);
    return dumpFormatName(result.dump->format);
}

TEST(DumpReader, NameDecidesThenContentUnlessForced)
{
    const std::string hex = intelHexText(randomImage(5));
    const std::string srec = sRecordText(randomImage(5), "chip");
    // An image whose first bytes read as an end record, then as text.
    std::string binary = ":00000001FF\r\n";
    // The padding is printable, so nothing in the content marks this image as binary; only a name
    // or a forced choice can.
    binary.resize(kImageSize, 'A');
    const std::string commented = "; read on the bench\r\n" + hex;
    std::string colonFirst(kImageSize, '\0');
    colonFirst[0] = ':';
    const std::string badFirst = ":10000000G" + hex.substr(10);
    using C = DumpFormatChoice;
    // A forced choice beats the extension, and a known extension beats the content, whatever its
    // letter case. Only the file's own extension counts: dir.hex/chip.img is binary. Names like
    // chip.txt, chip.dat or chip.dump leave the content to tell. C::Text rules out binary but
    // still picks between the two text forms by content, as with S-records named chip.hex.
    const struct {
        std::string bytes;
        const char* name;
        C choice;
        const char* form;
    } cases[] = {
        {binary, "chip.BIN", C::Guess, "binaire"},
        {binary, "chip.Rom", C::Guess, "binaire"},
        {binary, "dir.hex/chip.img", C::Guess, "binaire"},
        {binary, "chip", C::Guess, "error 0"}, // text: an end record, then no records
        {binary, "chip", C::Binary, "binaire"},
        {colonFirst, "chip", C::Guess, "binaire"},
        {commented, "chip.HEX", C::Guess, "Intel HEX"},
        {commented, "chip.mcs", C::Guess, "Intel HEX"},
        {commented, "chip.txt", C::Guess, "Intel HEX"},
        {commented, "chip", C::Text, "Intel HEX"},
        {commented, "chip.bin", C::Guess, "binaire"},
        {commented, "chip.bin", C::IntelHex, "Intel HEX"},
        {badFirst, "chip.ihx", C::Guess, "error 1"},
        {badFirst, "chip.dump", C::Guess, "error 1"},
        {"; read back\r\n" + srec, "chip.dat", C::Guess, "S-record"},
        {commented.substr(0, 500) + '\0' + commented.substr(500), "chip.txt", C::Guess, "binaire"},
        {commented.substr(0, 500) + '\0' + commented.substr(500), "chip", C::Text, "error 12"},
        {commented + "\x1A", "chip", C::Guess, "binaire"},
        {"\t\r\n" + commented, "chip", C::Guess, "Intel HEX"},
        {"Seq 4 read back\r\n" + srec, "chip.dat", C::Guess, "error 1"}, // an "S" starts a record
        {srec, "chip.s37", C::Guess, "S-record"},
        {srec, "chip.mot", C::Guess, "S-record"},
        {srec, "chip.hex", C::Guess, "error 0"}, // no ":" record: every address missing
        {srec, "chip.hex", C::SRecord, "S-record"},
        {srec, "chip.hex", C::Text, "S-record"},
        {hex, "chip.s19", C::Guess, "error 0"},
    };
    for (const auto& c : cases) {
        // The choice is part of the trace because the same name comes back with different choices.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.choice)));
        EXPECT_EQ(formRead(c.bytes, c.name, c.choice), c.form);
    }
}

TEST(DumpReader, AnImageThatStartsLikeRecordsIsBinary)
{
    // Any NUL or control byte in what is sniffed makes a file binary, wherever it lies.
    for (const std::string start : {":", ":10000000", "S1", "S0030000FC\r\nS1", "\xEF\xBB\xBF:1"}) {
        for (unsigned seed = 0; seed < 50; ++seed) {
            SCOPED_TRACE(start + " " + std::to_string(seed));
            Image image = randomImage(seed);
            // Only the first bytes are overwritten, so the size stays that of an image and the
            // random remainder supplies the control bytes that give it away.
            std::copy(start.begin(), start.end(), image.begin());
            const DumpResult result =
                read(std::string(reinterpret_cast<const char*>(image.data()), image.size()));
            ASSERT_TRUE(result.dump) << result.error;
            EXPECT_EQ(result.dump->format, DumpFormat::Binary);
            EXPECT_EQ(result.dump->bytes, image);
        }
    }
}

TEST(DumpReader, LinesThatAreNoRecordsArePassedOverWithOneNote)
{
    const std::string hex = intelHexText(randomImage(8));
    std::string lf = hex;
    // Dropping all CRs here, and all LFs below, still leaves one terminator per line, so the line
    // numbers don't move.
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    std::string cr = hex;
    cr.erase(std::remove(cr.begin(), cr.end(), '\n'), cr.end());
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t noted; // 0: no note
    } cases[] = {
        {"CR LF", hex, 0},
        {"LF", lf, 0},
        {"CR", cr, 0},
        {"byte-order mark", "\xEF\xBB\xBF" + hex, 0},
        {"blank lines", "\r\n\n" + lf + "\n\n", 0},
        {"comments", "# one\r\n" + hex.substr(0, 450) + "// two\r\n" + hex.substr(450), 1},
        {"a blank-only line", hex.substr(0, 90) + " \t\r\n" + hex.substr(90), 3},
        {"a long comment", std::string(100000, '*') + "\n" + lf, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source(c.bytes);
        const DumpResult result = readDump(source, DumpFormatChoice::Guess, "chip.hex");
        ASSERT_TRUE(result.dump) << result.errorLine << ": " << result.error;
        // The image is made again from its seed, so this relies on randomImage giving the same
        // bytes for the same seed.
        EXPECT_EQ(result.dump->bytes, randomImage(8));
        ASSERT_EQ(result.notes.size(), c.noted ? 1u : 0u);
        if (c.noted) {
            EXPECT_EQ(result.notes[0].line, c.noted);
        }
    }
}

TEST(DumpReader, NotesWhatItTakesOnTrust)
{
    const std::string hex = intelHexText(randomImage(9));
    const std::string srec = sRecordText(randomImage(9), "chip");
    const std::string end = ":00000001FF\r\n";
    const std::size_t secondLine = srec.find('\n') + 1;
    // The first S1 line with its line end. Put after the S9 record it repeats values already
    // given, so its place is the only thing to remark on.
    const std::string firstData =
        srec.substr(secondLine, srec.find('\n', secondLine) + 1 - secondLine);
    const std::string noEnd = hex.substr(0, hex.size() - end.size());
    const struct {
        const char* name;
        std::string bytes;
        // Holds the file name handed to readDump, whose extension picks the form.
        const char* form;
        std::uint64_t line;
        const char* says;
    } cases[] = {
        {"no end record", noEnd, "chip.hex", 0, "pas d'enregistrement de fin"},
        {"text after the end", hex + "\r\ntrailer\r\n", "chip.hex", 259, "la suite est ignorée"},
        {"records after the end", srec + firstData, "chip.s19", 259,
         "après celui de fin de la ligne 258"},
        {"no S9 record", srec.substr(0, srec.size() - 12), "chip.s19", 0,
         "pas d'enregistrement de fin (S7, S8 ou S9) : le fichier est peut-être incomplet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySource source(c.bytes);
        const DumpResult result = readDump(source, DumpFormatChoice::Guess, c.form);
        ASSERT_EQ(result.notes.size(), 1u) << result.error;
        EXPECT_EQ(result.notes[0].line, c.line);
        EXPECT_NE(result.notes[0].text.find(c.says), std::string::npos) << result.notes[0].text;
    }
}

/// Serves @p bytes in chunks; its read number @p failing (from 0) fails, once,
/// as a flaky disk or network share does, and the reads after it go on.
class FlakySource final : public ByteSource {
public:
    FlakySource(std::string bytes, long failing) : m_bytes(std::move(bytes)), m_failing(failing) {}
    long long read(char* buffer, std::size_t size) override
    {
        // The counter moves on even when the read fails, which is why the failure comes only once.
        // With a failing of -1 no count matches and the source serves everything.
        if (m_reads++ == m_failing)
            return -1;
        // At most 3000 bytes go out per call, so even a 4096-byte image takes two reads to
        // deliver. Once the bytes are used up the count is 0, the end of the data.
        const std::size_t count = std::min({size, std::size_t{3000}, m_bytes.size() - m_position});
        std::copy_n(m_bytes.data() + m_position, count, buffer);
        m_position += count;
        return static_cast<long long>(count);
    }
    bool rewind() override
    {
        // m_reads is left alone, so read numbers run on across passes and a failure can also be
        // placed after a rewind.
        m_position = 0;
        return true;
    }
    long reads() const { return m_reads; }

private:
    std::string m_bytes;
    long m_failing;
    long m_reads = 0;
    std::size_t m_position = 0;
};

TEST(DumpReader, AReadErrorIsAnErrorWhicheverReadItHits)
{
    const Image image = randomImage(4);
    const std::string binary(reinterpret_cast<const char*>(image.data()), image.size());
    const std::string hex = intelHexText(image);
    const struct {
        std::string bytes;
        const char* name;
    } dumps[] = {
        {binary, "chip.bin"},
        {binary, "chip"},
        {binary + std::string(10000, '\x7f'), "chip.rom"}, // measured by reading
        {hex, "chip.hex"},
        {"; bench\r\n" + hex, "chip"},
        {hex + "\r\ntrailer\r\n", "chip.hex"}, // read past the end record
        {sRecordText(image, "chip"), "chip.s19"},
    };
    for (const auto& dump : dumps) {
        // A run without failure counts the reads this dump takes; the loop then replays the dump
        // once per read, with that read failing.
        FlakySource whole(dump.bytes, -1);
        ASSERT_TRUE(readDump(whole, DumpFormatChoice::Guess, dump.name).dump) << dump.name;
        for (long failing = 0; failing < whole.reads(); ++failing) {
            SCOPED_TRACE(std::string(dump.name) + ", read " + std::to_string(failing) + " of " +
                         std::to_string(whole.reads()) + " failing");
            FlakySource source(dump.bytes, failing);
            const DumpResult result = readDump(source, DumpFormatChoice::Guess, dump.name);
            EXPECT_FALSE(result.dump);
            // The message must be that of the read error, not a complaint about data that merely
            // looks cut short.
            EXPECT_EQ(result.error, "erreur de lecture du fichier");
        }
    }
}

TEST(DumpReader, ASparseTebibyteIsMeasuredNotRead)
{
#ifdef _WIN32
    GTEST_SKIP() << "a file of 1 TiB is sparse only where the file system makes it so";
#endif
    test::TempDir dir;
    const Image image = randomImage(6);
    constexpr std::uintmax_t kTebibyte = std::uintmax_t{1} << 40;
    const std::string binary(reinterpret_cast<const char*>(image.data()), image.size());
    // The text dump's tail after its end record gives nothing: it is not read.
    const struct {
        const char* name;
        std::string bytes;
        // For a binary this is the file's size. For the hex dump it follows the addresses given,
        // so what lies after the end record adds nothing and it stays at kImageSize.
        std::uint64_t extent;
    } dumps[] = {{"chip.bin", binary, kTebibyte},
                 {"chip", binary, kTebibyte},
                 {"chip.hex", intelHexText(image), kImageSize}};
    for (const auto& dump : dumps) {
        SCOPED_TRACE(dump.name);
        const std::filesystem::path path = dir / dump.name;
        test::writeBytes(path, dump.bytes);
        std::error_code error;
        // Growing the file adds zeros that a sparse file need not store. The error_code overload
        // lets a file system that refuses lead to a skip instead of an exception.
        std::filesystem::resize_file(path, kTebibyte, error);
        if (error)
            GTEST_SKIP() << "this file system holds no sparse file of 1 TiB: " << error.message();
        const DumpResult result = readDumpFile(path.string());
        ASSERT_TRUE(result.dump) << result.error;
        EXPECT_EQ(result.dump->bytes, image);
        EXPECT_EQ(result.dump->extent, dump.extent);
    }
}

} // namespace
} // namespace vellaro

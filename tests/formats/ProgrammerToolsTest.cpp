// SPDX-License-Identifier: MIT
// srecord's tools are what programmer users have: they must read our .hex and
// .s19 as the image's bytes, and we must read what they write.

#include "DumpReader.h"
#include "IntelHex.h"
#include "RandomSheet.h"
#include "SRecord.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace vellaro {
namespace {

using test::randomImage;

using test::TempDir;

// The size is passed explicitly, so zero bytes in the image are kept instead of ending the string.
std::string bytesOf(const Image& image)
{
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// Error output is joined to standard output so that a tool's messages show up in the test's log.
// The result is the raw status from std::system, which callers only compare with 0.
int run(const std::string& command)
{
    return std::system((command + " 2>&1").c_str());
}

TEST(ProgrammerTools, SrecCatReadsOurFilesAsTheImage)
{
    VELLARO_SKIP_WITHOUT("srec_cat");
    TempDir dir;
    const Image image = randomImage(11);
    test::writeBytes(dir / "seq.BIN", bytesOf(image));
    test::writeBytes(dir / "seq.hex", intelHexText(image));
    test::writeBytes(dir / "seq.s19", sRecordText(image, "seq.BIN"));
    const std::string d = dir.path().string() + "/";
    // The first element fixes the type as a pair of C strings, and the second braced element
    // follows it.
    for (const auto& [file, form] : {std::pair{"seq.hex", "-Intel"}, {"seq.s19", "-Motorola"}}) {
        SCOPED_TRACE(file);
        // Gives seq.hex.bin and seq.s19.bin, so neither pass can read the other's output.
        const std::string out = d + file + ".bin";
        ASSERT_EQ(run("srec_cat " + d + file + " " + form + " -o " + out + " -Binary"), 0);
        EXPECT_EQ(test::readBytes(out), bytesOf(image));
        // srec_cmp compares the two files directly, without relying on the binary file made above.
        EXPECT_EQ(run("srec_cmp " + d + file + " " + form + " " + d + "seq.BIN -Binary"), 0);
    }
}

TEST(ProgrammerTools, WeReadWhatSrecCatWrites)
{
    VELLARO_SKIP_WITHOUT("srec_cat");
    TempDir dir;
    const Image image = randomImage(12);
    test::writeBytes(dir / "chip.bin", bytesOf(image));
    const std::string d = dir.path().string() + "/";
    // Long records, 32-bit addresses, and a larger chip with its image first.
    const struct {
        const char* name;
        // "{}" stands for the output path and "{fill}" for the filter that enlarges the chip; both
        // are replaced before the command runs.
        const char* options;
        bool larger;
    } outputs[] = {
        {"a.hex", "-o {} -Intel -Output_Block_Size=32", false},
        {"b.hex", "-o {} -Intel -Address_Length=4", false},
        {"c.s28", "-o {} -Motorola -Address_Length=3", false},
        {"d.s37", "-o {} -Motorola -Address_Length=4 -Output_Block_Size=64", false},
        {"e.hex", "{fill} -o {} -Intel", true},
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        std::string options = output.options;
        // Each row must contain "{}", since replace throws when find returns npos. The search does
        // not stop at "{fill}", because the braces there are not adjacent.
        options.replace(options.find("{}"), 2, d + output.name);
        // Only e.hex has this mark. The filter puts 0xA5 at unused addresses from 0x1000 up to,
        // but not including, 0x10000.
        if (const auto fill = options.find("{fill}"); fill != std::string::npos)
            options.replace(fill, 6, "-fill 0xA5 0x1000 0x10000");
        ASSERT_EQ(run("srec_cat " + d + "chip.bin -Binary " + options), 0);
        const DumpResult result = readDumpFile(d + output.name);
        ASSERT_TRUE(result.dump) << result.errorLine << ": " << result.error;
        // This holds for e.hex too: the reader must return just the image, leave out the fill
        // after it, and report the extra size through larger().
        EXPECT_EQ(result.dump->bytes, image);
        EXPECT_EQ(result.dump->larger(), output.larger);
    }
}

} // namespace
} // namespace vellaro

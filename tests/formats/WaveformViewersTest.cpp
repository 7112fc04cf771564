// SPDX-License-Identifier: MIT
// The viewers engineers use must read our .vcd as the image's bits: sigrok-cli
// decodes it sample by sample, GTKWave's vcd2fst converts it.

#include "ImageBuilder.h"
#include "TestSupport.h"
#include "VcdWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace vellaro {
namespace {

using test::TempDir;

// Seeded random images are dumped by imageVcd() into a temporary directory, and outside programs
// then read the file. sigrok-cli prints one CSV row per step, compared with the image bit by bit;
// vcd2fst and fst2vcd convert the dump there and back, and the resulting text is searched for its
// scopes, variables and end time. output() runs a command and returns its text, with quoted()
// making a path one shell word.
std::string quoted(const test::fs::path& path)
{
    return "'" + path.string() + "'";
}

std::string output(const std::string& command)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[65536];
    // The buffer is not null-terminated, so n bounds the append. Reading to the end before
    // pclose() lets the child finish writing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    // Zero means a normal exit with code 0. A failure is only recorded, so the caller still gets
    // the text that was read.
    EXPECT_EQ(pclose(pipe), 0) << command;
    return text;
}

// Mostly steady signals with runs of held steps, like a real sheet, plus noise.
Image sampleImage(unsigned seed)
{
    std::mt19937 random(seed);
    Image image{};
    for (int page = 0; page < kPages; ++page) {
        std::uint8_t byte = 0;
        for (int step = 0; step < kSteps; ++step) {
            // About one step in five draws a byte; the others repeat the last one, which gives
            // runs without a change.
            if (random() % 5 == 0)
                byte = static_cast<std::uint8_t>(random());
            image[static_cast<std::size_t>(cible(page, step))] = byte;
        }
    }
    return image;
}

TEST(WaveformViewers, SigrokDecodesEveryWireAsTheImagesBitPageByPage)
{
    VELLARO_SKIP_WITHOUT("sigrok-cli");
    TempDir dir;
    for (unsigned seed : {1u, 2u, 3u}) {
        const Image image = sampleImage(seed);
        test::writeBytes(dir / "image.vcd", imageVcd(image));
        const std::string csv =
            output("sigrok-cli -I vcd -i " + quoted(dir / "image.vcd") + " -O csv");
        std::istringstream lines(csv);
        int step = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] < '0' || line[0] > '1')
                continue; // comments, the sample rate, the column types
            ASSERT_LT(step, kSteps);
            // 16 pages of 8 wires give 128 digits and 127 commas, 255 characters.
            ASSERT_EQ(line.size(), 2u * kPages * 8 - 1) << "step " << step;
            for (int page = 0; page < kPages; ++page)
                for (int bit = 0; bit < 8; ++bit) {
                    // Page 1, bit 2 is wire 10, whose digit stands at character 20 of the row.
                    const int wire = page * 8 + bit;
                    const bool expected =
                        (image[static_cast<std::size_t>(cible(page, step))] >> bit) & 1;
                    ASSERT_EQ(line[static_cast<std::size_t>(2 * wire)], expected ? '1' : '0')
                        << "seed " << seed << " page " << page << " bit " << bit << " step "
                        << step;
                }
            ++step;
        }
        // Catches output that stops early or holds no rows, which the loop alone would pass.
        EXPECT_EQ(step, kSteps) << "seed " << seed;
    }
}

TEST(WaveformViewers, Vcd2fstAcceptsTheDumpAtAnyStepTime)
{
    VELLARO_SKIP_WITHOUT("vcd2fst");
    VELLARO_SKIP_WITHOUT("fst2vcd");
    TempDir dir;
    // The longest steps end the dump at the edge of the 64-bit time count.
    for (const char* stepTime : {"1us", "250ns", "1fs", "1h", "72.057594037927935s"}) {
        const std::string vcd = imageVcd(sampleImage(4), *parseStepTime(stepTime));
        test::writeBytes(dir / "image.vcd", vcd);
        output("vcd2fst " + quoted(dir / "image.vcd") + " " + quoted(dir / "image.fst") +
               " >/dev/null");
        const std::string back = output("fst2vcd " + quoted(dir / "image.fst"));
        EXPECT_NE(back.find("$scope module page15 $end"), std::string::npos) << stepTime;
        std::size_t holds = 0;
        for (std::size_t at = back.find(" hold $end"); at != std::string::npos;
             at = back.find(" hold $end", at + 1))
            ++holds;
        EXPECT_EQ(holds, 16u) << stepTime;
        // The last time mark with its newline, "#256" at 1us, so that a longer number with the
        // same start does not match.
        const std::string end = vcd.substr(vcd.rfind('#'));
        EXPECT_NE(back.find(end), std::string::npos) << stepTime << " ends at " << end;
    }
}

} // namespace
} // namespace vellaro

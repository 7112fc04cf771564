// SPDX-License-Identifier: MIT
// Captures sampled into images: what the writers of Value Change Dumps put in
// them, the mapping of signals to lines, and dumps that are not captures.

#include "CaptureImport.h"
#include "ImageBuilder.h"
#include "MemorySource.h"
#include "RandomSheet.h"
#include "VcdWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace vellaro {
namespace {

CaptureResult import(const std::string& vcd, CaptureSettings settings = {})
{
    MemorySource source(vcd);
    return importCapture(source, settings);
}

std::uint8_t byteAt(const Image& image, int page, int step)
{
    return image[static_cast<std::size_t>(cible(page, step))];
}

bool hasNote(const CaptureImport& capture, const std::string& part)
{
    return std::any_of(capture.notes.begin(), capture.notes.end(),
                       [&](const std::string& note) { return note.find(part) != std::string::npos; });
}

// Two scopes, a vector with its range apart and one with it attached, an
// alias, a real, x and z, comments, changes on the line of their mark.
const char* const kSimulatorDump = R"($date today $end
$version a simulator $end
$timescale 10 ns $end
$scope module top $end
$var wire 1 ! clk $end
$scope module cpu $end
$var reg 4 " bus [3:0] $end
$var wire 2 # pair[0:1] $end
$var wire 1 ! clock_alias $end
$var real 64 $ level $end
$upscope $end
$upscope $end
$comment nothing to see $end
$enddefinitions $end
#0
$dumpvars
0!
bx "
b10 #
r0.5 $
$end
#2 1! b0101 "
#4 0! bz1 " $comment mid-dump $end
#6 1! b1 #
)";

TEST(CaptureImport, SimulatorDumpSampledInDeclaredOrder)
{
    const CaptureResult result = import(kSimulatorDump);
    ASSERT_TRUE(result.capture) << result.error.line << ": " << result.error.message;
    const CaptureImport& capture = *result.capture;
    EXPECT_EQ(capture.stepTime, 20'000'000u); // two marks of 10 ns
    EXPECT_EQ(capture.start, 0u);
    EXPECT_EQ(capture.mapping, CaptureMapping::Declared);
    // clk on d0, bus[0..3] on d1..d4, pair's bits (rightmost first) on d5, d6.
    const std::vector<std::string> lines = {"top.clk → 0.d0", "top.cpu.bus[3:0] → 0.d1-d4",
                                            "top.cpu.pair[0:1] → 0.d5-d6"};
    EXPECT_EQ(capture.mappingLines, lines);
    EXPECT_EQ(byteAt(capture.image, 0, 0), 0b1000000); // bus x → 0, pair 10
    EXPECT_EQ(byteAt(capture.image, 0, 1), 0b1001011); // clk 1, bus 0101
    EXPECT_EQ(byteAt(capture.image, 0, 2), 0b1000010); // bus z1 → zzz1 → 0001
    EXPECT_EQ(byteAt(capture.image, 0, 3), 0b0100011); // pair b1 → 01
    EXPECT_EQ(byteAt(capture.image, 0, 4), 0);         // past the last mark
    EXPECT_TRUE(hasNote(capture, "top.cpu.bus : x ou z lu comme 0 (dès la ligne 18)"));
    EXPECT_FALSE(hasNote(capture, "top.clk :"));
    EXPECT_TRUE(hasNote(capture, "finit avant le pas 4 : les pas 4 à 255 restent à 0"));
}

TEST(CaptureImport, SamplesSeeTheChangesOfTheirOwnTime)
{
    const std::string vcd = "$timescale 1 us $end $var wire 1 a s $end $enddefinitions $end\n"
                            "#0 0a #3 1a #5 0a #9 1a #1000 0a\n";
    const struct {
        std::uint64_t start, step;
        std::vector<int> levels; // steps 0, 1, 2, ...
    } cases[] = {
        {0, 1'000'000'000, {0, 0, 0, 1, 1, 0, 0, 0, 0, 1}},
        {3'000'000'000, 2'000'000'000, {1, 0, 0, 1}},
        {2'500'000'000, 500'000'000, {0, 1, 1, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        CaptureSettings settings;
        settings.start = c.start;
        settings.stepTime = c.step;
        const CaptureResult result = import(vcd, settings);
        ASSERT_TRUE(result.capture) << result.error.message;
        for (std::size_t k = 0; k < c.levels.size(); ++k)
            EXPECT_EQ(byteAt(result.capture->image, 0, static_cast<int>(k)), c.levels[k])
                << "start " << c.start << " step " << k;
    }
}

TEST(CaptureImport, OurOwnDumpsComeBackByteForByte)
{
    for (const std::uint64_t step : {1'000'000'000ull, 250'000'000ull, 7ull, 30'000'000'000'000ull}) {
        for (unsigned seed : {1u, 2u}) {
            const Image image = test::randomImage(seed);
            const CaptureResult result = import(imageVcd(image, StepTime{step}));
            ASSERT_TRUE(result.capture) << result.error.message;
            EXPECT_EQ(result.capture->mapping, CaptureMapping::ByName);
            EXPECT_EQ(result.capture->stepTime, step);
            EXPECT_TRUE(result.capture->image == image) << "step " << step << " seed " << seed;
            EXPECT_TRUE(result.capture->notes.empty()) << result.capture->notes.front();
        }
    }
    // Steady pages leave few marks: the step time still comes from the dump's end.
    Image steady{};
    steady[static_cast<std::size_t>(cible(3, 100))] = 0x85;
    const CaptureResult result = import(imageVcd(steady, StepTime{5'000'000}));
    ASSERT_TRUE(result.capture);
    EXPECT_TRUE(result.capture->image == steady);
}

TEST(CaptureImport, GivenMapping)
{
    const std::string vcd = "$timescale 1 ns $end\n"
                            "$scope module a $end $var wire 1 ! D3 $end $var wire 4 \" bus [3:0] $end"
                            " $var wire 1 # clk $end $upscope $end\n"
                            "$scope module b $end $var wire 1 $ clk $end $upscope $end\n"
                            "$enddefinitions $end\n#0 1! b1010 \" 1# 0$ #1\n";
    const struct {
        const char* map;
        int page;
        std::uint8_t byte; // at step 0
        const char* error;
    } cases[] = {
        {"D3=0.d0,bus[3:0]=1.d0-d3", 1, 0b1010, ""},
        {"D3=0.d0, bus[3:0]=1.d0-d3", 0, 0b1, ""},
        {"bus=2.d3-6", 2, 0b1010000, ""},
        {"bus[0:3]=2.d0-d3", 2, 0b0101, ""},
        {"bus[1]=4.hold", 4, 0x80, ""},
        {"a.clk=5.d6,b.clk=5.d5", 5, 0b1000000, ""},
        {"nosuch=0.d0", 0, 0, "la capture n'a pas de signal « nosuch »"},
        {"clk=0.d0", 0, 0, "« clk » désigne plusieurs signaux (a.clk, b.clk) : donnez son chemin"},
        {"bus=0.d0-d2", 0, 0, "« bus » a 4 bits pour 3 lignes (0.d0-d2)"},
        {"bus[4]=0.d0", 0, 0, "« bus[4] » : bus[3:0] n'a pas de bit 4"},
        {"D3=0.d0,a.clk=0.d0", 0, 0, "la ligne 0.d0 reçoit deux signaux"},
        {"D3=16.d0", 0, 0, "« 16.d0 » : il faut PAGE.LIGNES"},
        {"D3=0.d7", 0, 0, "« 0.d7 » : il faut PAGE.LIGNES"},
        {"D3", 0, 0, "« D3 » : il faut SIGNAL=PAGE.LIGNES"},
    };
    for (const auto& c : cases) {
        CaptureSettings settings;
        settings.map = c.map;
        const CaptureResult result = import(vcd, settings);
        if (*c.error) {
            EXPECT_FALSE(result.capture) << c.map;
            EXPECT_EQ(result.error.message.substr(0, std::strlen(c.error)), c.error) << c.map;
            continue;
        }
        ASSERT_TRUE(result.capture) << c.map << ": " << result.error.message;
        EXPECT_EQ(byteAt(result.capture->image, c.page, 0), c.byte) << c.map;
        EXPECT_EQ(result.capture->mapping, CaptureMapping::Given);
    }
}

TEST(CaptureImport, SignalsBeyondTheLinesAreNotedAndHoldIsNeverFilled)
{
    std::string vcd = "$timescale 1 ns $end\n";
    for (int i = 0; i < 120; ++i)
        vcd += "$var wire 1 s" + std::to_string(i) + " hold" + std::to_string(i) + " $end\n";
    vcd += "$enddefinitions $end\n#0\n";
    for (int i = 0; i < 120; ++i)
        vcd += "1s" + std::to_string(i) + "\n";
    vcd += "#1\n";
    const CaptureResult result = import(vcd);
    ASSERT_TRUE(result.capture) << result.error.message;
    for (int page = 0; page < kPages; ++page)
        EXPECT_EQ(byteAt(result.capture->image, page, 0), 0x7F) << page;
    EXPECT_TRUE(hasNote(*result.capture, "non importés : hold112 hold113"));
}

TEST(CaptureImport, HostileDumpsNameTheirLine)
{
    const std::string header = "$timescale 1 ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n";
    const struct {
        std::string vcd;
        std::uint64_t line;
        const char* message;
    } cases[] = {
        {"$timescale 1 ns $end\n$var wire 1 ! a $end\n#0 1!\n", 3,
         "« #0 » avant $enddefinitions"},
        {"$timescale 1 ns $end\n$var wire 1 ! a $end\n", 2,
         "la capture s'arrête avant $enddefinitions"},
        {header + "#5 1!\n#7 0!\n#6 1!\n", 6, "le temps recule : #6 après #7"},
        {header + "#0 1!\n#1 1?\n", 5, "code de signal « ? » non déclaré"},
        {header + "#0 1!\n" + std::string(10 * 1024 * 1024, 'x') + "\n", 5,
         "ligne de plus de 1 048 576 caractères"},
        {header + "#0 b10q !\n", 4, "valeur « 10q » invalide"},
        {header + "#0 hello\n", 4, "« hello » n'est ni un instant ni un changement de valeur"},
        {header + "#-3\n", 4, "instant « #-3 » invalide"},
        {header + "#0 b1\n", 4, "« b1 » sans code de signal"},
        {"$timescale 3 ns $end\n", 1, "$timescale « 3ns »"},
        {"$var wire ! a $end\n", 1, "$var incomplet"},
        {"$var wire 0 ! a $end\n", 1, "$var « a » : largeur « 0 » invalide"},
        {"$comment never closed\n", 1, "« $comment » sans $end"},
        {"hello $end\n", 1, "« hello » inattendu parmi les déclarations"},
        {header + "#0 1!\n", 0, "la capture n'a pas deux instants"},
    };
    for (const auto& c : cases) {
        const CaptureResult result = import(c.vcd);
        EXPECT_FALSE(result.capture) << c.message;
        EXPECT_EQ(result.error.line, c.line) << c.message;
        EXPECT_NE(result.error.message.find(c.message), std::string::npos)
            << result.error.message;
    }
}

/// A capture without end: the header, then a change every nanosecond, forever.
class EndlessCapture final : public ByteSource {
public:
    long long read(char* buffer, std::size_t size) override
    {
        std::size_t count = 0;
        while (count < size) {
            if (m_pending.empty()) {
                m_pending = m_time == 0 ? "$timescale 1 ns $end $var wire 1 ! a $end "
                                          "$enddefinitions $end\n"
                                        : "";
                m_pending += "#" + std::to_string(m_time) + (m_time % 2 ? " 1!\n" : " 0!\n");
                ++m_time;
            }
            const std::size_t n = std::min(size - count, m_pending.size());
            std::memcpy(buffer + count, m_pending.data(), n);
            m_pending.erase(0, n);
            count += n;
        }
        served += count;
        return static_cast<long long>(count);
    }
    bool rewind() override { return false; }
    std::size_t served = 0;

private:
    std::string m_pending;
    std::uint64_t m_time = 0;
};

TEST(CaptureImport, StopsReadingOnceTheLastStepIsSampled)
{
    EndlessCapture capture;
    CaptureSettings settings;
    settings.start = 0;
    settings.stepTime = 1'000'000; // 1 ns
    const CaptureResult result = importCapture(capture, settings);
    ASSERT_TRUE(result.capture) << result.error.message;
    EXPECT_LT(capture.served, 1'000'000u);
    for (int step = 0; step < kSteps; ++step)
        ASSERT_EQ(byteAt(result.capture->image, 0, step), step % 2) << step;
    EXPECT_TRUE(hasNote(*result.capture, "continue après le pas 255"));
}

TEST(CaptureImport, Durations)
{
    EXPECT_EQ(formatDuration(0), "0");
    EXPECT_EQ(formatDuration(5'000'000'000), "5 us");
    EXPECT_EQ(formatDuration(2'500'000'000'000), "2.5 ms");
    EXPECT_EQ(formatDuration(1'234'000), "1.234 ns");
    EXPECT_EQ(formatDuration(1'234'500), "1234.5 ps");
    EXPECT_EQ(formatDuration(7), "7 fs");
    EXPECT_EQ(parseStartTime("0"), 0u);
    EXPECT_EQ(parseStartTime("0.0 ns"), 0u);
    EXPECT_EQ(parseStartTime("20us"), 20'000'000'000u);
    EXPECT_EQ(parseStartTime("0x"), std::nullopt);
    EXPECT_EQ(parseStartTime("soon"), std::nullopt);
}

} // namespace
} // namespace vellaro

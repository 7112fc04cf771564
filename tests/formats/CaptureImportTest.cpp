// SPDX-License-Identifier: MIT
// Captures sampled into images: what the writers of Value Change Dumps put in
// them, the mapping of signals to lines, and dumps that are not captures.

#include "CaptureImport.h"
#include "ImageBuilder.h"
#include "MemorySource.h"
#include "RandomSheet.h"
#include "TestSupport.h"
#include "VcdWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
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
    return std::any_of(capture.notes.begin(), capture.notes.end(), [&](const std::string& note) {
        return note.find(part) != std::string::npos;
    });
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
    EXPECT_EQ(byteAt(capture.image, 0, 3), 0);         // the last mark ends the capture
    EXPECT_TRUE(hasNote(capture, "top.cpu.bus : x ou z lu comme 0 (dès le pas 0)"));
    EXPECT_FALSE(hasNote(capture, "top.clk :"));
    EXPECT_TRUE(hasNote(capture, "finit avant le pas 3 : les pas 3 à 255 restent à 0"));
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
    for (const std::uint64_t step :
         {1'000'000'000ull, 250'000'000ull, 7ull, 30'000'000'000'000ull}) {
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
    const std::string vcd =
        "$timescale 1 ns $end\n"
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
    for (int i = 0; i < 130; ++i)
        vcd += "$var wire 1 s" + std::to_string(i) + " hold" + std::to_string(i) + " $end\n";
    vcd += "$enddefinitions $end\n#0\n";
    for (int i = 0; i < 130; ++i)
        vcd += "1s" + std::to_string(i) + "\n";
    vcd += "#1\n";
    const CaptureResult result = import(vcd);
    ASSERT_TRUE(result.capture) << result.error.message;
    for (int page = 0; page < kPages; ++page)
        EXPECT_EQ(byteAt(result.capture->image, page, 0), 0x7F) << page;
    // The list is cut, with the count of the rest.
    EXPECT_TRUE(hasNote(*result.capture, "non importés : hold112 hold113"));
    EXPECT_TRUE(hasNote(*result.capture, "hold121 … et 8 autres"));
    EXPECT_FALSE(hasNote(*result.capture, "hold122"));
}

TEST(CaptureImport, HostileDumpsNameTheirLine)
{
    const std::string header = "$timescale 1 ns $end\n$var wire 1 ! a $end\n$enddefinitions $end\n";
    const struct {
        std::string vcd;
        std::uint64_t line;
        const char* message;
    } cases[] = {
        {"$timescale 1 ns $end\n$var wire 1 ! a $end\n#0 1!\n", 3, "« #0 » avant $enddefinitions"},
        {"$timescale 1 ns $end\n$var wire 1 ! a $end\n", 2,
         "la capture s'arrête avant $enddefinitions"},
        {header + "#5 1!\n#7 0!\n#6 1!\n", 6, "le temps recule : #6 après #7"},
        {header + "#0 1!\n#1 1?\n", 5, "code de signal « ? » non déclaré"},
        {header + "#0 1!\n" + std::string(10 * 1024 * 1024, 'x') + "\n", 5,
         "ligne de plus de 1 048 576 caractères"},
        {header + "#0 b10q !\n", 4, "valeur « 10q » invalide"},
        {header + "#0 Qello\n", 4, "« Qello » n'est ni un instant ni un changement de valeur"},
        {header + "#-3\n", 4, "instant « #-3 » invalide"},
        {header + "#0 b1\n", 4, "« b1 » sans code de signal"},
        {"$timescale 3 ns $end\n", 1, "$timescale « 3ns »"},
        {"$var wire ! a $end\n", 1, "$var incomplet"},
        {"$var wire 0 ! a $end\n", 1, "$var « a » : largeur « 0 » invalide"},
        {"$comment never closed\n", 1, "« $comment » sans $end"},
        {"hello $end\n", 1, "« hello » inattendu parmi les déclarations"},
        {header + "#0 1!\n", 0, "la capture n'a pas deux instants"},
        // Damaged declarations.
        {"$var wire 1 ! a\n$var wire 1 \" b $end\n$enddefinitions $end\n", 1, "« $var » sans $end"},
        {"$scope module top $end\n$upscope $end\n$upscope $end\n", 3,
         "$upscope sans $scope ouvert"},
        {"$scope module top $end\n$var wire 1 ! a $end\n$enddefinitions $end\n", 3,
         "alors que le scope « top » ouvert à la ligne 1 n'est pas refermé"},
        {"$var wire 1 ! a $end\n$var wire 4 ! b $end\n", 2,
         "le code « ! » est déclaré avec 1 bit pour « a » (ligne 1), puis 4 bits pour « b »"},
        {header + "#0 b101 !\n", 4, "valeur « 101 » plus longue que « a » (1 bit)"},
        {"$var wire 1 ! a b c $end\n", 1, "$var « a » : « c » en trop"},
        // Bytes that are not UTF-8 are shown escaped; valid UTF-8 as it is.
        {header + "#0 1\xFE\x01é\n", 4, "code de signal « \\xFE\\x01é » non déclaré"},
    };
    for (const auto& c : cases) {
        const CaptureResult result = import(c.vcd);
        EXPECT_FALSE(result.capture) << c.message;
        EXPECT_EQ(result.error.line, c.line) << c.message;
        EXPECT_NE(result.error.message.find(c.message), std::string::npos) << result.error.message;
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
    EXPECT_LE(capture.served, 4u << 20); // its buffer, not the endless rest
    for (int step = 0; step < kSteps; ++step)
        ASSERT_EQ(byteAt(result.capture->image, 0, step), step % 2) << step;
    EXPECT_TRUE(hasNote(*result.capture, "continue après le pas 255 : la suite est coupée, et n'a "
                                         "pas été lue"));
}

TEST(CaptureImport, NineValuedLevelsReadAsSimulatorsMeanThem)
{
    // U, W and - are unknown, told as x is; H is 1 and L is 0.
    const std::string vcd = "$timescale 1 ns $end\n$var wire 1 ! a $end\n$var wire 1 \" b $end\n"
                            "$var wire 4 # v [3:0] $end\n$enddefinitions $end\n"
                            "#0 U! H\" bUUUU #\n#1 W! L\" b-HLW #\n#2 -! 1\" bHH #\n"
                            "#3 1! 0\" b0001 #\n#4\n";
    const CaptureResult result = import(vcd);
    ASSERT_TRUE(result.capture) << result.error.message;
    const CaptureImport& capture = *result.capture;
    // a on d0, b on d1, v on d2-d5.
    const int expected[] = {0b10, 0b010000, 0b001110, 0b000101, 0};
    for (int step = 0; step < 5; ++step)
        EXPECT_EQ(byteAt(capture.image, 0, step), expected[step]) << step;
    EXPECT_TRUE(hasNote(capture, "a : x ou z lu comme 0 (dès le pas 0)"));
    EXPECT_TRUE(hasNote(capture, "v : x ou z lu comme 0 (dès le pas 0)"));
    EXPECT_FALSE(hasNote(capture, "b :"));
}

TEST(CaptureImport, TheLastMarkEndsTheCapture)
{
    // A logic analyser writes N samples, then the mark that ends the last one.
    // A channel toggling at each sample with nothing following it is no clock.
    for (const int samples : {1, 2, 37, 255, 256, 257, 300}) {
        std::string vcd = "$timescale 1 us $end\n$var wire 1 ! D0 $end\n$enddefinitions $end\n";
        for (int k = 0; k < samples; ++k)
            vcd += "#" + std::to_string(5 * k) + (k % 2 ? " 0!\n" : " 1!\n");
        vcd += "#" + std::to_string(5 * samples) + "\n";
        const CaptureResult result = import(vcd);
        ASSERT_TRUE(result.capture) << samples << ": " << result.error.message;
        const int steps = std::min(samples, kSteps);
        for (int k = 0; k < kSteps; ++k)
            ASSERT_EQ(byteAt(result.capture->image, 0, k), k < steps ? (k + 1) % 2 : 0)
                << samples << " samples, step " << k;
        EXPECT_EQ(hasNote(*result.capture, "finit avant le pas"), samples < kSteps) << samples;
        EXPECT_EQ(hasNote(*result.capture, "continue après le pas 255"), samples > kSteps)
            << samples;
    }
}

TEST(CaptureImport, WhatIsNotReadIsSaidSo)
{
    // 300 samples, then damage: read whole, the capture is refused; sampled at
    // given times, the reading stops after step 255 and says the rest was not read.
    std::string vcd = "$timescale 1 us $end\n$var wire 1 ! D0 $end\n$enddefinitions $end\n";
    for (int k = 0; k < 300; ++k)
        vcd += "#" + std::to_string(k) + (k % 2 ? " 0!\n" : " 1!\n");
    vcd += "#300 Qoops\n";
    const CaptureResult whole = import(vcd);
    ASSERT_FALSE(whole.capture);
    EXPECT_EQ(whole.error.line, 304u);
    CaptureSettings given;
    given.stepTime = 1'000'000'000;
    const CaptureResult cut = import(vcd, given);
    ASSERT_TRUE(cut.capture) << cut.error.message;
    EXPECT_TRUE(hasNote(*cut.capture, "continue après le pas 255 : la suite est coupée, et n'a "
                                      "pas été lue"));
}

TEST(CaptureImport, WorkAndMemoryFollowWhatIsSampled)
{
    // One 65,536-bit bus changing 200,000 times: only its bits on lines are kept.
    std::string wide = "$timescale 1 ns $end\n$var wire 65536 ! bus $end\n$enddefinitions $end\n";
    for (int k = 0; k < 200'000; ++k)
        wide += "#" + std::to_string(k) + (k % 2 ? " b1 !\n" : " b10 !\n");
    const CaptureResult result = import(wide);
    ASSERT_TRUE(result.capture) << result.error.message;
    EXPECT_EQ(byteAt(result.capture->image, 0, 0), 0b10);
    EXPECT_EQ(byteAt(result.capture->image, 0, 1), 0b01);

    // Declarations past the bound are refused, not read into memory.
    std::string huge = "$timescale 1 ns $end\n";
    const std::string name(1'000'000, 'n');
    for (int v = 0; v < 70; ++v)
        huge += "$var wire 1 " + std::to_string(v) + " " + name + " $end\n";
    const CaptureResult refused = import(huge + "$enddefinitions $end\n#0\n#1\n");
    ASSERT_FALSE(refused.capture);
    EXPECT_NE(refused.error.message.find("les déclarations demandent plus de 64 Mio"),
              std::string::npos)
        << refused.error.message;
}

TEST(CaptureImport, ATokenLongerThanTheFirstBufferIsReadWhole)
{
    // A 65,536-bit value written in full is longer than the reader's first
    // buffer: it must grow around the token, not cut it. The lines sample
    // bits spread along the whole value, so that a lost or repeated piece of
    // it changes some byte.
    std::string value(65'536, '0');
    std::string map;
    Image expected{};
    for (int page = 0; page < kPages; ++page) {
        const int byte = (page * 37 + 11) & 0x7F;
        expected[static_cast<std::size_t>(cible(page, 0))] = static_cast<std::uint8_t>(byte);
        for (int line = 0; line < 7; ++line) {
            const int bit = page * 4096 + line * 512 + 100;
            if ((byte >> line) & 1)
                value[value.size() - 1 - static_cast<std::size_t>(bit)] = '1';
            map += (map.empty() ? "bus[" : ",bus[") + std::to_string(bit) +
                   "]=" + std::to_string(page) + ".d" + std::to_string(line);
        }
    }
    const std::string vcd = "$timescale 1 ns $end\n$var wire 65536 ! bus $end\n"
                            "$enddefinitions $end\n#0 b" +
                            value + " !\n#1 b0 !\n#2\n";
    CaptureSettings settings;
    settings.map = map;
    for (const std::size_t chunk : {std::string::npos, std::size_t{4096}}) {
        MemorySource source(vcd, chunk);
        const CaptureResult result = importCapture(source, settings);
        ASSERT_TRUE(result.capture) << result.error.message;
        EXPECT_EQ(result.capture->image, expected) << "chunks of " << chunk;
    }
}

/// A simulation: a clock of 10 ns, a counter on it, and a reset, if any, that
/// ends at 22 ns; x until the first edge. @p cycles rising edges from 5 ns.
std::string clockedSimulation(bool withReset, int cycles, const std::string& resetName = "rst")
{
    std::string vcd = "$timescale 1 ns $end\n$scope module tb $end\n$var wire 1 ! clk $end\n"
                      "$var wire 1 \" " +
                      resetName +
                      " $end\n$var reg 7 # q [6:0] $end\n$upscope $end\n"
                      "$enddefinitions $end\n#0\n$dumpvars\n0!\n";
    vcd += withReset ? "1\"\n" : "0\"\n";
    vcd += "bxxxxxxx #\n$end\n";
    int q = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const int rise = 5 + 10 * cycle;
        const bool inReset = withReset && rise < 22;
        q = inReset ? 0 : (withReset ? q + 1 : cycle + 1) & 0x7F;
        vcd += "#" + std::to_string(rise) + "\n1!\nb" + std::bitset<7>(q).to_string() + " #\n";
        if (withReset && rise + 5 == 20)
            vcd += "#20\n0!\n#22\n0\"\n";
        else
            vcd += "#" + std::to_string(rise + 5) + "\n0!\n";
    }
    return vcd + "#" + std::to_string(5 + 10 * cycles) + "\n";
}

TEST(CaptureImport, ClockedSimulationReplaysItsCycles)
{
    CaptureSettings q;
    q.map = "q=0.d0-d6";
    for (const bool withReset : {false, true}) {
        SCOPED_TRACE(withReset ? "with reset" : "without reset");
        const CaptureResult result = import(clockedSimulation(withReset, 300), q);
        ASSERT_TRUE(result.capture) << result.error.message;
        const CaptureImport& capture = *result.capture;
        // A step a period, half a period after each rising edge; the first
        // edge after the reset, or the first edge.
        EXPECT_EQ(capture.stepTime, 10'000'000u);
        EXPECT_EQ(capture.clock, "tb.clk");
        EXPECT_EQ(capture.firstEdge, withReset ? 25'000'000u : 5'000'000u);
        EXPECT_EQ(capture.start, withReset ? 30'000'000u : 10'000'000u);
        EXPECT_EQ(capture.reset, withReset ? "tb.rst" : "");
        for (int step = 0; step < kSteps; ++step)
            ASSERT_EQ(byteAt(capture.image, 0, step), (step + 1) & 0x7F) << step;
        // The x before the first edge is never sampled.
        EXPECT_FALSE(hasNote(capture, "x ou z")) << capture.notes.front();
        EXPECT_TRUE(hasNote(capture, "continue après le pas 255"));
        EXPECT_EQ(timingSummary(capture),
                  withReset ? "un pas toutes les 10 ns à partir de 30 ns (horloge tb.clk : chaque "
                              "pas une demi-période après son front montant, le premier à 25 ns, "
                              "après la fin de tb.rst à 22 ns)"
                            : "un pas toutes les 10 ns à partir de 10 ns (horloge tb.clk : chaque "
                              "pas une demi-période après son front montant, le premier à 5 ns)");
    }
    // A given step time samples where it is told.
    CaptureSettings given = q;
    given.stepTime = 5'000'000;
    const CaptureResult atGiven = import(clockedSimulation(true, 300), given);
    ASSERT_TRUE(atGiven.capture);
    EXPECT_EQ(atGiven.capture->clock, "");
    EXPECT_EQ(atGiven.capture->start, 0u);
    // A reset is a signal named so: rst_n, nRESET, sys_rst; not first or burst,
    // whose change is no reset and leaves step 0 at the first edge.
    for (const char* name : {"rst_n", "nRESET", "sys_rst", "first", "burst"}) {
        const CaptureResult named = import(clockedSimulation(true, 300, name), q);
        ASSERT_TRUE(named.capture) << name;
        const bool reset = name[0] != 'f' && name[0] != 'b';
        EXPECT_EQ(named.capture->firstEdge, reset ? 25'000'000u : 5'000'000u) << name;
        EXPECT_EQ(named.capture->reset.empty(), !reset) << name;
    }
    // Two rising edges show no period yet: the shortest interval, as without a clock.
    const CaptureResult short_ = import(clockedSimulation(false, 2), q);
    ASSERT_TRUE(short_.capture);
    EXPECT_EQ(short_.capture->clock, "");
    EXPECT_EQ(short_.capture->stepTime, 5'000'000u);
}

TEST(CaptureImport, GhdlCaptureOfTheCounterInNineValuedLogic)
{
    // tests/data/hdl/counter.vhd simulated by GHDL to 120 ns: a reset until
    // 22 ns, q counting by 3, w cycling through H, L, W and -, u U until then.
    CaptureSettings map;
    map.map = "q=0.d0-d6,w=1.d0,u=1.d1";
    const CaptureResult result =
        import(test::readBytes(test::dataDir() / "captures" / "ghdl-nine-valued.vcd"), map);
    ASSERT_TRUE(result.capture) << result.error.line << ": " << result.error.message;
    const CaptureImport& capture = *result.capture;
    EXPECT_EQ(timingSummary(capture),
              "un pas toutes les 10 ns à partir de 30 ns (horloge tb.clk : chaque pas une "
              "demi-période après son front montant, le premier à 25 ns, après la fin de tb.rst "
              "à 22 ns)");
    for (int step = 0; step < 9; ++step) {
        EXPECT_EQ(byteAt(capture.image, 0, step), 3 * (step + 1)) << step;
        EXPECT_EQ(byteAt(capture.image, 1, step), step % 4 == 0 ? 0b11 : 0b10) << step;
    }
    EXPECT_EQ(byteAt(capture.image, 0, 9), 0); // the last mark, 120 ns, ends it
    EXPECT_TRUE(hasNote(capture, "tb.w : x ou z lu comme 0 (dès le pas 2)"));
    EXPECT_FALSE(hasNote(capture, "tb.u :"));
}

TEST(CaptureImport, Durations)
{
    EXPECT_EQ(formatDuration(0), "0");
    EXPECT_EQ(formatDuration(5'000'000'000), "5 \xC2\xB5s");
    EXPECT_EQ(formatDuration(2'500'000'000'000), "2.5 ms");
    EXPECT_EQ(formatDuration(1'234'000), "1.234 ns");
    EXPECT_EQ(formatDuration(1'234'500), "1234.5 ps");
    EXPECT_EQ(formatDuration(7), "7 fs");
    EXPECT_EQ(parseStartTime("0"), 0u);
    EXPECT_EQ(parseStartTime("0.0 ns"), 0u);
    EXPECT_EQ(parseStartTime("20us"), 20'000'000'000u);
    EXPECT_EQ(parseStartTime("0x"), std::nullopt);
    EXPECT_EQ(parseStartTime("soon"), std::nullopt);
    // The capture's fields show a duration so, and must read it back as it stands.
    for (const std::uint64_t femtoseconds :
         {1ull, 1'234'500ull, 5'000'000'000ull, 2'500'000'000'000ull, 3'000'000'000'000'000ull}) {
        const std::optional<StepTime> typedBack = parseStepTime(formatDuration(femtoseconds));
        ASSERT_TRUE(typedBack) << formatDuration(femtoseconds);
        EXPECT_EQ(typedBack->femtoseconds, femtoseconds) << formatDuration(femtoseconds);
    }
}

} // namespace
} // namespace vellaro

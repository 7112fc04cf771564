// SPDX-License-Identifier: MIT
// --from-vcd through the converter as users run it: our own signal files come
// back to the same image, and captures written by the analysers' and viewers'
// tools import to the levels those tools themselves read.

#include "ImageBuilder.h"
#include "RandomSheet.h"
#include "RunConverter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace vellaro::test {
namespace {

int shell(const std::string& command)
{
    return std::system(("(" + command + ") >/dev/null 2>&1").c_str());
}

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

std::string output(const std::string& command)
{
    const Outcome run = runCommand(command);
    EXPECT_EQ(run.status, 0) << command;
    return run.output;
}

/// The image the converter makes of the sheet --from-vcd writes for @p capture.
std::string importedImage(const TempDir& dir, const std::string& arguments)
{
    const Outcome imported = runConverter(dir.path(), "--from-vcd " + arguments, "2>report.txt");
    EXPECT_EQ(imported.status, 0) << arguments << ": " << readBytes(dir / "report.txt");
    writeBytes(dir / "imported.txt", imported.output);
    EXPECT_EQ(runConverter(dir.path(), "imported.txt").status, 0);
    return readBytes(dir / "imported.BIN");
}

TEST(FromVcd, OurSignalFilesComeBackToTheSameImage)
{
    TempDir dir;
    std::mt19937 random(17);
    for (const char* stepTime : {"1us", "250ns", "3fs", "2.5ms"}) {
        SCOPED_TRACE(stepTime);
        writeBytes(dir / "seq.txt", randomSheet(random));
        ASSERT_EQ(runConverter(dir.path(),
                               std::string("--vcd --step-time ") + stepTime + " seq.txt",
                               "2>/dev/null")
                      .status,
                  0);
        const std::string image = readBytes(dir / "seq.BIN");
        EXPECT_EQ(importedImage(dir, "seq.vcd"), image);
        EXPECT_EQ(importedImage(dir, std::string("--step-time ") + stepTime + " --start 0 seq.vcd"),
                  image);
    }
}

TEST(FromVcd, ReportTellsTheMappingAndDamageIsAnError)
{
    TempDir dir;
    writeBytes(dir / "bus.vcd", "$timescale 1 us $end\n$var wire 2 ! bus [1:0] $end\n"
                                "$enddefinitions $end\n#0 b11 !\n#1 b01 !\n#2 b10 !\n");
    const Outcome run = runConverter(dir.path(), "--from-vcd bus.vcd", "2>&1 >/dev/null");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "vellaro-convert: bus.vcd: un pas toutes les 1 µs à partir de 0 ; signaux pris "
              "dans l'ordre de leur déclaration :\n"
              "  bus[1:0] → 0.d0-d1\n"
              "vellaro-convert: bus.vcd: note: la capture finit avant le pas 2 : les pas 2 à "
              "255 restent à 0\n");

    // Levels no sheet gives (a hold line that is not the step before): the nearest sheet.
    writeBytes(dir / "hold.vcd", "$timescale 1 us $end\n$var wire 1 ! h $end\n"
                                 "$var wire 1 \" a $end\n$enddefinitions $end\n"
                                 "#0 1! 1\"\n#1 0! 0\"\n");
    const Outcome near =
        runConverter(dir.path(), "--from-vcd --map h=0.hold,a=0.d0 hold.vcd", "2>&1 >/dev/null");
    EXPECT_EQ(near.status, 1);
    EXPECT_NE(near.output.find("la plus proche en diffère de 1 bit sur 1 case"), std::string::npos)
        << near.output;

    writeBytes(dir / "bad.vcd", "$timescale 1 us $end\n$var wire 1 ! a $end\n"
                                "$enddefinitions $end\n#5 1!\n#3 0!\n");
    const Outcome bad = runConverter(dir.path(), "--from-vcd bad.vcd");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.output, "vellaro-convert: bad.vcd:5: le temps recule : #3 après #5\n");
    const Outcome unknown = runConverter(dir.path(), "--from-vcd --map nosuch=0.d0 bus.vcd");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.output,
              "vellaro-convert: bus.vcd: --map : la capture n'a pas de signal « nosuch »\n");
    EXPECT_EQ(runConverter(dir.path(), "--from-vcd absent.vcd").status, 2);
}

TEST(FromVcd, SigrokDemoCapturesImportToTheLevelsSigrokReads)
{
    VELLARO_SKIP_WITHOUT("sigrok-cli");
    TempDir dir;
    // N samples give N steps, up to 256, whatever N: the last mark ends the capture.
    for (const int samples : {1, 2, 37, 255, 256, 257, 300, 1000}) {
        SCOPED_TRACE(samples);
        ASSERT_EQ(shell("sigrok-cli -d demo --samples " + std::to_string(samples) +
                        " -C D0,D1,D2,D3,D4,D5,D6,D7 -O vcd -o " + quoted(dir / "demo.vcd")),
                  0);
        const std::string image = importedImage(dir, "demo.vcd");
        ASSERT_EQ(image.size(), kImageSize);

        // sigrok-cli reads the capture back at one sample per time unit of the dump.
        std::istringstream csv(
            output("sigrok-cli -I vcd -i " + quoted(dir / "demo.vcd") + " -O csv 2>/dev/null"));
        std::vector<std::string> rows;
        long long samplerate = 0;
        for (std::string line; std::getline(csv, line);) {
            if (line.starts_with("META samplerate: "))
                samplerate = std::stoll(line.substr(17));
            else if (!line.empty() && (line[0] == '0' || line[0] == '1'))
                rows.push_back(line);
        }
        // The demo records at 200 kHz: a step of 5 us.
        ASSERT_GT(samplerate, 0);
        const std::size_t rowsPerStep = static_cast<std::size_t>(samplerate / 200'000);
        ASSERT_EQ(rows.size(), rowsPerStep * static_cast<std::size_t>(samples));
        for (int step = 0; step < kSteps; ++step) {
            for (int channel = 0; channel < 8; ++channel) {
                // D0 to D6 on page 0, D7 on d0 of page 1; 0 past the last sample.
                const int page = channel / 7;
                const int line = channel % 7;
                const auto byte =
                    static_cast<unsigned char>(image[static_cast<std::size_t>(cible(page, step))]);
                const int level = step < samples
                                      ? rows[static_cast<std::size_t>(step) * rowsPerStep]
                                            [static_cast<std::size_t>(2 * channel)] -
                                            '0'
                                      : 0;
                ASSERT_EQ((byte >> line) & 1, level) << "step " << step << " D" << channel;
            }
        }
    }
}

/// The counter of tests/data/hdl simulated in @p dir; its steps come back as
/// the values it counts, one a clock cycle from the first edge after the reset.
void expectCounterReplayed(const TempDir& dir, const std::string& capture, bool withReset,
                           const std::string& map = "q=0.d0-d6")
{
    const std::string image = importedImage(dir, "--map " + map + " " + capture);
    ASSERT_EQ(image.size(), kImageSize);
    for (int step = 0; step < kSteps; ++step)
        ASSERT_EQ(static_cast<unsigned char>(image[static_cast<std::size_t>(cible(0, step))]),
                  (3 * (step + 1)) & 0x7F)
            << capture << " step " << step;
    const Outcome report =
        runConverter(dir.path(), "--from-vcd --map " + map + " " + capture, "2>&1 >/dev/null");
    EXPECT_NE(report.output.find("un pas toutes les 10 ns à partir de " +
                                 std::string(withReset ? "30 ns" : "10 ns") + " (horloge "),
              std::string::npos)
        << report.output;
    EXPECT_EQ(report.output.find("rst à 22 ns") != std::string::npos, withReset) << report.output;
    EXPECT_NE(report.output.find("continue après le pas 255"), std::string::npos);
}

/// counter.v built by @p build, its source named last, in a folder of its
/// own, then run by @p run with and without its reset.
void expectVerilogCounterReplayed(const std::string& build, const std::string& run)
{
    TempDir dir;
    const std::string in = "cd " + quoted(dir.path()) + " && ";
    ASSERT_EQ(shell(in + build + " " + quoted(dataDir() / "hdl" / "counter.v")), 0);
    for (const bool withReset : {false, true}) {
        ASSERT_EQ(shell(in + run + (withReset ? " +reset" : "")), 0);
        expectCounterReplayed(dir, "counter.vcd", withReset);
        // The x of q before its first edge is before step 0: not told.
        const Outcome report =
            runConverter(dir.path(), "--from-vcd counter.vcd", "2>&1 >/dev/null");
        EXPECT_EQ(report.output.find("x ou z"), std::string::npos) << report.output;
    }
}

TEST(FromVcd, IcarusCapturesReplayTheirClockCycles)
{
    VELLARO_SKIP_WITHOUT("iverilog");
    expectVerilogCounterReplayed("iverilog -o counter", "vvp counter");
}

TEST(FromVcd, VerilatorCapturesReplayTheirClockCycles)
{
    VELLARO_SKIP_WITHOUT("verilator");
    expectVerilogCounterReplayed("verilator --binary --trace -Wno-fatal -j 4 --Mdir obj -o counter",
                                 "obj/counter");
}

TEST(FromVcd, GhdlCapturesReadInNineValuedLogic)
{
    VELLARO_SKIP_WITHOUT("ghdl");
    TempDir dir;
    ASSERT_EQ(shell("cd " + quoted(dir.path()) + " && ghdl -a --std=08 " +
                    quoted(dataDir() / "hdl" / "counter.vhd") + " && ghdl -e --std=08 tb"),
              0);
    for (const bool withReset : {false, true}) {
        ASSERT_EQ(shell("cd " + quoted(dir.path()) + " && ghdl -r --std=08 tb -gwith_reset=" +
                        (withReset ? "true" : "false") + " --vcd=counter.vcd"),
                  0);
        const std::string map = "q=0.d0-d6,w=1.d0,u=1.d1";
        expectCounterReplayed(dir, "counter.vcd", withReset, map);
        // w cycles through H, L, W and -: 1, 0, then unknown read as 0, told;
        // u is U only before step 0, and never told.
        const std::string image = importedImage(dir, "--map " + map + " counter.vcd");
        for (int step = 0; step < kSteps; ++step)
            ASSERT_EQ(static_cast<unsigned char>(image[static_cast<std::size_t>(cible(1, step))]),
                      step % 4 == 0 ? 0b11 : 0b10)
                << step;
        const Outcome report =
            runConverter(dir.path(), "--from-vcd --map " + map + " counter.vcd", "2>&1 >/dev/null");
        EXPECT_NE(report.output.find("tb.w : x ou z lu comme 0 (dès le pas 2)"), std::string::npos)
            << report.output;
        EXPECT_EQ(report.output.find("tb.u :"), std::string::npos) << report.output;
    }
}

TEST(FromVcd, DumpWrittenByTheViewersToolsFromAnFst)
{
    VELLARO_SKIP_WITHOUT("vcd2fst");
    VELLARO_SKIP_WITHOUT("fst2vcd");
    TempDir dir;
    // One declaration a line, as simulators write them (vcd2fst reads no other way).
    writeBytes(dir / "sim.vcd", "$timescale 10 ns $end\n"
                                "$scope module top $end\n$var wire 1 ! clk $end\n"
                                "$scope module cpu $end\n$var reg 4 \" bus [3:0] $end\n"
                                "$var wire 2 # pair [1:0] $end\n$upscope $end\n"
                                "$scope module io $end\n$var wire 1 $ tx $end\n$upscope $end\n"
                                "$upscope $end\n$enddefinitions $end\n"
                                "#0\n$dumpvars\n0!\nbx \"\nb10 #\nz$\n$end\n"
                                "#2\n1!\nb0101 \"\n1$\n#4\n0!\nbz1 \"\n#6\n1!\nb1 #\nx$\n#8\n");
    ASSERT_EQ(shell("vcd2fst " + quoted(dir / "sim.vcd") + " " + quoted(dir / "sim.fst")), 0);
    ASSERT_EQ(std::system(("fst2vcd " + quoted(dir / "sim.fst") + " > " + quoted(dir / "back.vcd") +
                           " 2>/dev/null")
                              .c_str()),
              0);
    const std::string image = importedImage(dir, "back.vcd");
    ASSERT_EQ(image.size(), kImageSize);
    // clk on d0, bus on d1-d4, pair on d5-d6, tx on d0 of page 1; x and z read
    // as 0; the last mark, #8, ends the capture.
    const int page0[] = {0b1000000, 0b1001011, 0b1000010, 0b0100011, 0, 0};
    const int page1[] = {0, 1, 1, 0, 0, 0};
    for (int step = 0; step < 6; ++step) {
        EXPECT_EQ(static_cast<unsigned char>(image[static_cast<std::size_t>(cible(0, step))]),
                  page0[step])
            << step;
        EXPECT_EQ(static_cast<unsigned char>(image[static_cast<std::size_t>(cible(1, step))]),
                  page1[step])
            << step;
    }
    EXPECT_EQ(importedImage(dir, "sim.vcd"), image);
    const Outcome report = runConverter(dir.path(), "--from-vcd back.vcd", "2>&1 >/dev/null");
    EXPECT_NE(report.output.find("top.io.tx : x ou z lu comme 0"), std::string::npos);
    EXPECT_NE(report.output.find("top.cpu.bus : x ou z lu comme 0"), std::string::npos);
}

} // namespace
} // namespace vellaro::test

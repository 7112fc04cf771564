// SPDX-License-Identifier: MIT
// --generate as users run it, and the buses it draws proven by sigrok's own
// protocol decoders: each case goes on a page of its own, the sheet is
// converted with --vcd, and one sigrok-cli run decodes every page of it.

#include "RunConverter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

namespace vellaro::test {
namespace {

/// What @p command prints. Debian's sigrok-cli aborts as its Python runtime
/// ends after the parallel decoder's output, so its status is not relied on:
/// the annotations are, and one missing fails the comparison.
std::string output(const std::string& command)
{
    return runCommand(command).output;
}

/// One bus on a page: the recipe lines that draw it, the decoder that reads
/// it (its channels named pPAGEdLINE) and what that decoder must say.
struct BusCase {
    // Whole lines, each ended by a newline: decoded() joins the recipes of a batch with nothing
    // between them.
    std::string recipe;
    // The argument of one -P option. What stands before the first colon is also the decoder's
    // name, which decoded() needs to find its output again.
    std::string decoder;
    // Compared as a whole list, so an annotation too many, too few or out of order fails the case.
    std::vector<std::string> expected;
};

/// Generates up to 16 cases, one page each, and gives what each decoder said,
/// its annotations in order, by the case's index.
std::vector<std::vector<std::string>> decoded(const std::vector<BusCase>& cases,
                                              const std::string& annotations)
{
    TempDir dir;
    std::string recipe;
    std::string decoders;
    // One order for both lists: the results are matched back to the cases by the position of their
    // -P option.
    for (const BusCase& c : cases) {
        recipe += c.recipe;
        decoders += " -P " + c.decoder;
    }
    writeBytes(dir / "bus.recipe", recipe);
    const Outcome generated = runConverter(dir.path(), "--generate bus.recipe", "2>bus.err");
    // EXPECT and not ASSERT, since GoogleTest's fatal assertions only work in functions returning
    // void. A refused recipe therefore still runs the later steps, and the message here shows the
    // cause.
    EXPECT_EQ(generated.status, 0) << recipe << readBytes(dir / "bus.err");
    writeBytes(dir / "bus.txt", generated.output);
    EXPECT_EQ(runConverter(dir.path(), "--vcd bus.txt").status, 0);

    // Every page's scope names its wires d0 to d6; sigrok flattens the scopes,
    // so the wires are named after their page for the decoders to tell apart.
    std::istringstream vcd(readBytes(dir / "bus.vcd"));
    std::string renamed;
    // The page of the last scope line read, given to each wire declared after it until the next
    // scope.
    std::string page;
    const std::regex scope(R"(\$scope module page(\d+) \$end)");
    // Three groups, so that only the name in the middle changes: under page2, "$var wire 1 ! d3
    // $end" becomes "$var wire 1 ! p2d3 $end". The identifier code is kept, and the value changes
    // further down still refer to it.
    const std::regex wire(R"((\$var wire 1 \S+ )(\S+)( \$end))");
    for (std::string line; std::getline(vcd, line);) {
        std::smatch match;
        if (std::regex_match(line, match, scope))
            page = match[1];
        else if (std::regex_match(line, match, wire))
            line = match[1].str() + "p" + page + match[2].str() + match[3].str();
        // Lines that match neither pattern, such as times and value changes, are copied as they
        // are.
        renamed += line + "\n";
    }
    writeBytes(dir / "named.vcd", renamed);

    // Keyed by what sigrok-cli prints before the first ": ", for example "uart-1" or "i2c-3".
    std::map<std::string, std::vector<std::string>> byInstance;
    std::istringstream said(output("sigrok-cli -I vcd -i '" + (dir / "named.vcd").string() + "'" +
                                   decoders + " -A " + annotations + " 2>&1"));
    for (std::string line; std::getline(said, line);) {
        // Only the first ": " separates. "i2c-1: Address write: 4C" is filed under "i2c-1" as
        // "Address write: 4C", its own colon kept. Lines without the separator are dropped.
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos)
            byInstance[line.substr(0, colon)].push_back(line.substr(colon + 2));
    }
    // Instances are numbered per decoder in the order they were given.
    std::vector<std::vector<std::string>> results;
    // Counted per decoder name and raised before use, so the first uart case reads "uart-1" and
    // the second "uart-2".
    std::map<std::string, int> counts;
    for (const BusCase& c : cases) {
        const std::string name = c.decoder.substr(0, c.decoder.find(':'));
        // A decoder that said nothing gets an empty list from operator[], so the results keep one
        // entry per case and the comparison shows the silence.
        results.push_back(byInstance[name + "-" + std::to_string(++counts[name])]);
    }
    return results;
}

// Runs the cases in batches of 16 and compares each with what its decoder said. Two cases of one
// batch must not draw on the same wire, so a test with more than 16 cases has to number its pages
// with that in mind.
void expectDecoded(const std::vector<BusCase>& cases, const std::string& annotations)
{
    for (std::size_t first = 0; first < cases.size(); first += 16) {
        // The last batch may be shorter: 25 cases give one of 16 and one of 9. The end is clamped
        // so that the copy never runs past the list.
        const std::vector<BusCase> batch(cases.begin() + static_cast<long>(first),
                                         cases.begin() +
                                             static_cast<long>(std::min(first + 16, cases.size())));
        const auto results = decoded(batch, annotations);
        for (std::size_t i = 0; i < batch.size(); ++i)
            EXPECT_EQ(results[i], batch[i].expected) << batch[i].recipe << batch[i].decoder;
    }
}

// Two upper-case digits at least, as the uart, spi and i2c decoders print bytes: 5 gives "05". The
// parallel decoder prints lower case, so its test writes its values out instead.
std::string hex(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::string channel(int page, int line)
{
    return "p" + std::to_string(page) + "d" + std::to_string(line);
}

// Runs 3 parities, 4 widths and 2 stop-bit counts, 24 cases in all. The running number n also
// varies the page, line, start and speed, by remainders of different divisors, so that these do
// not change in step with each other.
TEST(Generate, UartFramesDecodeForEveryParityWidthAndStopBits)
{
    VELLARO_SKIP_WITHOUT("sigrok-cli");
    const char* parities[] = {"none", "even", "odd"};
    const int stepsPerBit[] = {1, 2, 3, 4, 5};
    std::vector<BusCase> cases;
    int n = 0;
    for (const char* parity : parities) {
        for (int dataBits = 5; dataBits <= 8; ++dataBits) {
            for (int stopBits = 1; stopBits <= 2; ++stopBits, ++n) {
                const int page = n % 16;
                const int line = n % 7;
                const int spb = stepsPerBit[n % 5];
                // The largest value of the width, also the mask that keeps the other bytes within
                // it. For n = 0, with 5 data bits, top is 31 and the bytes are 0, 31, 21 and 3,
                // expected as 00, 1F, 15 and 03.
                const unsigned top = (1u << dataBits) - 1;
                const unsigned bytes[] = {0, top, 0x55u & top, (0xA3u + n) & top};
                BusCase c;
                std::string list;
                for (const unsigned byte : bytes) {
                    list += (list.empty() ? "" : ",") + std::to_string(byte);
                    c.expected.push_back(hex(byte));
                }
                const std::string place =
                    "page=" + std::to_string(page) + " line=d" + std::to_string(line);
                // The line idles high all along, as a UART line does.
                c.recipe = "set page=" + std::to_string(page) + " lines=d" + std::to_string(line) +
                           " value=1\nuart " + place + " at=" + std::to_string(n % 4) +
                           " steps-per-bit=" + std::to_string(spb) +
                           " data-bits=" + std::to_string(dataBits) + " parity=" + parity +
                           " stop-bits=" + std::to_string(stopBits) + " bytes=" + list + "\n";
                // Without --step-time a step lasts 1 us, so 2 steps a bit are 500000 baud. The
                // integer division turns 3 steps a bit into 333333. The data bits, parity and stop
                // bits must be those of the recipe, or the decoder would frame the bits
                // differently.
                c.decoder = "uart:rx=" + channel(page, line) +
                            ":baudrate=" + std::to_string(1'000'000 / spb) +
                            ":data_bits=" + std::to_string(dataBits) + ":parity=" + parity +
                            ":stop_bits=" + std::to_string(stopBits) + ".0";
                cases.push_back(c);
            }
        }
    }
    // Text is sent as its UTF-8 bytes.
    cases.push_back({"set page=0 lines=d6 value=1\n"
                     "uart page=0 line=d6 at=3 steps-per-bit=2 text=\"Hé!\" parity=even\n",
                     "uart:rx=p0d6:baudrate=500000:parity=even",
                     {"48", "C3", "A9", "21"}});
    // The second batch holds cases 16 to 23 on pages 0 to 7 and the text. Case 16 and the text are
    // both on page 0, but on d2 and d6, so they do not touch each other's wire.
    expectDecoded(cases, "uart=rx-data");
}

// Runs 4 modes, 2 bit orders and 2 speeds: 16 cases, which fill the pages of a single batch.
TEST(Generate, SpiTransfersDecodeInEveryModeAndBitOrder)
{
    VELLARO_SKIP_WITHOUT("sigrok-cli");
    std::vector<BusCase> cases;
    const int stepsPerBit[] = {2, 3, 4, 5, 6};
    int n = 0;
    for (int mode = 0; mode < 4; ++mode) {
        for (const bool lsb : {false, true}) {
            // The two speeds are picked once, before the body raises n: for n = 2 they are 4 and
            // 6. Their indices are 2 apart modulo 5, so they always differ.
            for (const int spb : {stepsPerBit[n % 5], stepsPerBit[(n + 2) % 5]}) {
                const int page = n++;
                // The offsets 0, 2 and 5 stay distinct modulo 7, so the three signals never share
                // a line: page 3 has sclk on d3, mosi on d5 and cs on d1.
                const int sclk = page % 7;
                const int mosi = (page + 2) % 7;
                const int cs = (page + 5) % 7;
                BusCase c;
                c.recipe = "spi page=" + std::to_string(page) + " sclk=d" + std::to_string(sclk) +
                           " mosi=d" + std::to_string(mosi) + " cs=d" + std::to_string(cs) +
                           " at=1 mode=" + std::to_string(mode) +
                           " bit-order=" + (lsb ? "lsb" : "msb") +
                           " steps-per-bit=" + std::to_string(spb) + " bytes=0xA5,0x3C,0x01\n";
                // The mode number holds the clock polarity in its upper bit and the phase in its
                // lower one: mode 2 is cpol 1, cpha 0.
                c.decoder = "spi:clk=" + channel(page, sclk) + ":mosi=" + channel(page, mosi) +
                            ":cs=" + channel(page, cs) + ":cpol=" + std::to_string(mode >> 1) +
                            ":cpha=" + std::to_string(mode & 1) +
                            ":bitorder=" + (lsb ? "lsb-first" : "msb-first");
                // A5 and 3C read the same from either end. Only 01 proves the bit order, since it
                // would come back as 80 in the wrong one.
                c.expected = {"A5", "3C", "01"};
                cases.push_back(c);
            }
        }
    }
    expectDecoded(cases, "spi=mosi-data");
}

// Each speed takes two pages, a write then a read, so the 6 speeds use 12 pages and fit in one
// batch.
TEST(Generate, I2cTransactionsDecodeWithTheirAddressDirectionAndAcknowledges)
{
    VELLARO_SKIP_WITHOUT("sigrok-cli");
    std::vector<BusCase> cases;
    int page = 0;
    for (const int spb : {4, 5, 6, 7, 9, 11}) {
        const int scl = page % 7;
        const int sda = (page + 3) % 7;
        const std::string lines = "i2c page=" + std::to_string(page) + " scl=d" +
                                  std::to_string(scl) + " sda=d" + std::to_string(sda) +
                                  " steps-per-bit=" + std::to_string(spb);
        const std::string decoder = "i2c:scl=" + channel(page, scl) + ":sda=" + channel(page, sda);
        // A different address for each speed, masked to the 7 bits I2C gives it: 4 steps a bit
        // give 0x4C, while 11 give 0xC3, cut to 0x43.
        const unsigned address = (0x08 + 0x11u * static_cast<unsigned>(spb)) & 0x7F;
        // Three bytes fit in the page up to 6 steps a bit, one up to 11.
        const bool three = spb <= 6;
        // With its acknowledge a byte takes 9 bits, so the address and three bytes take 36: 216
        // steps at 6 a bit, but 252 at 7, too close to the page's 256 for the start and stop.
        BusCase write{lines + " address=" + std::to_string(address) +
                          (three ? " write=0x00,0x10,0xFF\n" : " write=0x5A\n"),
                      decoder,
                      {"Start", "Write", "Address write: " + hex(address), "ACK"}};
        for (const char* byte :
             three ? std::vector<const char*>{"00", "10", "FF"} : std::vector<const char*>{"5A"})
            write.expected.insert(write.expected.end(),
                                  {std::string("Data write: ") + byte, "ACK"});
        write.expected.push_back("Stop");
        cases.push_back(write);
        ++page;
        const int scl2 = page % 7;
        const int sda2 = (page + 1) % 7;
        // The recipe gives only a number of bytes to read, and each is expected as FF, the data
        // line left high. Every byte is still acknowledged, the last one included.
        cases.push_back(
            {"i2c page=" + std::to_string(page) + " scl=d" + std::to_string(scl2) + " sda=d" +
                 std::to_string(sda2) + " steps-per-bit=" + std::to_string(spb) +
                 " at=7 address=0x2A" + (three ? " read=2\n" : " read=1\n"),
             "i2c:scl=" + channel(page, scl2) + ":sda=" + channel(page, sda2),
             three
                 ? std::vector<std::string>{"Start", "Read", "Address read: 2A", "ACK",
                                            "Data read: FF", "ACK", "Data read: FF", "ACK", "Stop"}
                 : std::vector<std::string>{"Start", "Read", "Address read: 2A", "ACK",
                                            "Data read: FF", "ACK", "Stop"}});
        ++page;
    }
    // No case expects a nack, but it is asked for all the same: one that appeared would then be in
    // the list and fail the comparison.
    expectDecoded(cases, "i2c=start:stop:ack:nack:address-read:address-write:data-read:data-write");
}

TEST(Generate, ParallelBytesDecodeOnTheirStrobe)
{
    VELLARO_SKIP_WITHOUT("sigrok-cli");
    std::vector<BusCase> cases;
    int page = 0;
    for (const bool high : {true, false}) {
        for (const int width : {1, 2, 5}) {
            BusCase c;
            // Six data lines carry values up to 63, which sets them all and is read as 3f.
            c.recipe = "parallel page=" + std::to_string(page) +
                       " lines=d1-d6 strobe=d0 at=2 polarity=" + (high ? "high" : "low") +
                       " width=" + std::to_string(width) + " bytes=0x2A,0,63,0x15,0\n";
            // At rest the strobe of an active-low bus is high.
            if (!high)
                c.recipe = "set page=" + std::to_string(page) + " lines=d0 value=1\n" + c.recipe;
            // The decoder samples on the edge that begins the strobe pulse, rising when the strobe
            // is active high and falling when it is active low.
            c.decoder =
                "parallel:clk=" + channel(page, 0) + ":clock_edge=" + (high ? "rising" : "falling");
            // The strobe has d0, so the decoder's bit 0 is on line d1 and its bit 5 on d6.
            for (int bit = 0; bit < 6; ++bit)
                c.decoder += ":d" + std::to_string(bit) + "=" + channel(page, bit + 1);
            // The decoder tells each item at the next strobe: the last byte sent
            // is there only to close the one before.
            c.expected = {"2a", "00", "3f", "15"};
            cases.push_back(c);
            ++page;
        }
    }
    expectDecoded(cases, "parallel=items");
}

TEST(Generate, WritesTheSheetOrRefusesTheRecipeWithItsLineAndColumn)
{
    TempDir dir;
    writeBytes(dir / "start.txt", "My header\n1\t2\n3\t4\n");
    writeBytes(dir / "r.recipe", "# on an existing sheet\nhold page=1 at=1 steps=1\n"
                                 "set page=0 lines=d6 at=0 steps=2\n");
    const Outcome run = runConverter(dir.path(), "--generate r.recipe start.txt", "2>err.txt");
    EXPECT_EQ(run.status, 0);
    // Line d6 weighs 64, added to the 1 already in the sheet: 65. The header is kept, the missing
    // columns are filled with 0 and the lines now end in CR LF.
    EXPECT_TRUE(run.output.starts_with("My header\r\n65\t2\t0\t0"));
    // The same 64 makes 67 of the 3 at step 1, and the hold replaces the 4 of page 1 by a star.
    EXPECT_NE(run.output.find("\r\n67\t*\t0"), std::string::npos);
    EXPECT_EQ(readBytes(dir / "err.txt"), "");
    // The result's findings on standard error, as for any sheet.
    writeBytes(dir / "h.recipe", "hold page=3 at=0 steps=1\n");
    EXPECT_EQ(runConverter(dir.path(), "--generate h.recipe", "2>&1 >/dev/null")
                  .output.find("-:2:7: warning:"),
              0u);

    writeBytes(dir / "bad.recipe", "uart page=0 bytes=1\nspi page=2 mode=4 bytes=1\n");
    const Outcome bad = runConverter(dir.path(), "--generate bad.recipe", "2>&1");
    // The first recipe line is valid, yet the run fails as a whole. Column 17 is that of the value
    // 4, not of the word mode, and columns count from 1.
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.output,
              "vellaro-convert: bad.recipe:2:17: mode : un nombre de 0 à 3 est attendu\n");
    writeBytes(dir / "long.recipe", "uart page=0 at=250 bytes=1\n");
    const Outcome tooLong = runConverter(dir.path(), "--generate long.recipe", "2>&1");
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_NE(tooLong.output.find("long.recipe:1:16: at : il manque 6 pas"), std::string::npos)
        << tooLong.output;
    // A recipe or a sheet that is not there, or no recipe at all, ends with the same status 2 as a
    // recipe that is refused.
    EXPECT_EQ(runConverter(dir.path(), "--generate absent.recipe").status, 2);
    EXPECT_EQ(runConverter(dir.path(), "--generate r.recipe absent.txt").status, 2);
    EXPECT_EQ(runConverter(dir.path(), "--generate").status, 2);
}

} // namespace
} // namespace vellaro::test

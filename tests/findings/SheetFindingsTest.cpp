// SPDX-License-Identifier: MIT
#include "SheetFindings.h"
#include "MemorySource.h"

#include <gtest/gtest.h>


#include <sstream>
#include <string>
#include <vector>

namespace vellaro {
namespace {

// Runs sheets held in strings through findSheetFindings and checks which findings come out, where,
// and in what words. A table covers the codes and positions: each sheet is read through a
// MemorySource, its findings are flattened to short strings by summary, and the same sheet is then
// read again one byte at a time. The tests after it check what the table leaves out, namely the
// French messages, the limit on the list, the printed form and a missing file. Those that vary the
// chunk size or the limit build their own source instead of calling findingsOf.
SheetFindings findingsOf(const std::string& sheet)
{
    MemorySource source(sheet);
    return findSheetFindings(source);
}

/// "code@line:column p=page s=step" for each finding, in order.
std::vector<std::string> summary(const SheetFindings& findings)
{
    // Message and read number are left out, so a change of wording does not touch the table;
    // separate tests check them.
    std::vector<std::string> out;
    for (const Finding& f : findings.listed) {
        std::ostringstream line;
        line << f.code << "@" << f.line << ":" << f.column << " p=" << f.page << " s=" << f.step;
        out.push_back(line.str());
    }
    return out;
}

// The sheet is a std::string because one row contains a NUL byte. An empty expected list means
// that the sheet must give no finding at all.
struct Case {
    const char* name;
    std::string sheet;
    std::vector<std::string> expected;
};

std::string repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

const std::string kHeader = "A\tB\tC\r\n";

std::vector<Case> cases()
{
    // An empty field takes the next number on its line along with that number's findings: in "1",
    // three tabs, "-1", pages 1 and 2 are both reported as empty and as giving the hold marker,
    // and page 3 for the marker alone. Two literals need their odd spelling: "\x1a" is kept apart
    // from "1" because a hex escape would swallow the digit, and the NUL row passes its length, 6,
    // because a plain literal would end at the NUL.
    return {
        {"clean sheet", kHeader + "1\t2\t0\t127\r\n0\t*\t+5\t 7 \r\n5\t\t\t\r\n", {}},
        {"letters read as 0",
         kHeader + "abc\tx5\r\n",
         {"no-digits@2:1 p=0 s=0", "no-digits@2:5 p=1 s=0"}},
        {"space before the star", kHeader + "1\t *\r\n", {"no-digits@2:4 p=1 s=0"}},
        {"digits then text",
         kHeader + "5x\t12.5\t3,4\r\n2OO\r\n",
         {"trailing-text@2:2 p=0 s=0", "trailing-text@2:6 p=1 s=0", "trailing-text@2:10 p=2 s=0",
          "trailing-text@3:2 p=0 s=1"}},
        {"out of range and top bit",
         kHeader + "1\t300\t-3\t200\t256\r\n",
         {"out-of-range@2:3 p=1 s=0", "out-of-range@2:7 p=2 s=0", "top-bit-dropped@2:7 p=2 s=0",
          "top-bit-dropped@2:10 p=3 s=0", "out-of-range@2:14 p=4 s=0"}},
        {"numbers giving the hold marker",
         kHeader + "1\r\n255\t-1\r\n",
         {"hold-marker-number@3:1 p=0 s=1", "hold-marker-number@3:5 p=1 s=1"}},
        {"hold at step 0", kHeader + "*\t2\r\n", {"hold-at-step-0@2:1 p=0 s=0"}},
        {"text after a star", kHeader + "1\r\n*7\r\n", {"text-after-hold@3:1 p=0 s=1"}},
        {"holds after holds, once per run",
         kHeader + "1\t*\r\n*\t*\r\n*\t*\r\n*\t7\r\n2\r\n*\r\n*\r\n",
         {"hold-at-step-0@2:3 p=1 s=0", "hold-after-hold@3:3 p=1 s=1",
          "hold-after-hold@4:1 p=0 s=2", "hold-after-hold@8:1 p=0 s=6"}},
        {"a number giving the hold marker, then a hold",
         kHeader + "1\r\n 255\r\n*\r\n\t*\r\n*\r\n",
         {"hold-marker-number@3:2 p=0 s=1", "hold-after-hold@4:1 p=0 s=2",
          "empty-field@5:1 p=0 s=3"}},
        {"empty sheet", "", {"no-steps@1:1 p=-1 s=-1"}},
        {"header only", kHeader, {"no-steps@2:1 p=-1 s=-1"}},
        {"header without a line end", "A\tB", {"no-steps@1:4 p=-1 s=-1"}},
        {"header, then Ctrl-Z",
         kHeader + "\x1a" "1\r\n",
         {"no-steps@2:1 p=-1 s=-1", "data-after-ctrl-z@2:1 p=-1 s=-1"}},
        {"empty fields take the next number",
         kHeader + "1\t\t3\r\n\t*\t4\r\n",
         {"empty-field@2:3 p=1 s=0", "empty-field@3:1 p=0 s=1"}},
        {"an empty field gets the findings of the number it takes",
         kHeader + "\t200\r\n1\t\t\t-1\r\n\t300\r\n",
         {"empty-field@2:1 p=0 s=0", "top-bit-dropped@2:1 p=0 s=0", "top-bit-dropped@2:2 p=1 s=0",
          "empty-field@3:3 p=1 s=1", "hold-marker-number@3:3 p=1 s=1", "empty-field@3:4 p=2 s=1",
          "hold-marker-number@3:4 p=2 s=1", "hold-marker-number@3:5 p=3 s=1",
          "empty-field@4:1 p=0 s=2", "out-of-range@4:1 p=0 s=2", "out-of-range@4:2 p=1 s=2"}},
        {"more than 16 fields",
         kHeader + repeat("1\t", 16) + "17\t18\r\n",
         {"extra-fields@2:33 p=-1 s=0"}},
        {"a 300-character line moves later steps",
         kHeader + "1\r\n7" + repeat(" ", 299) + "\r\n2\r\n",
         {"long-line@3:256 p=-1 s=2"}},
        {"a line of exactly 255 characters is cut too",
         kHeader + "1\r\n7" + repeat(" ", 254) + "\r\n2\r\n",
         {"long-line@3:256 p=-1 s=2"}},
        {"a long header becomes step 0",
         repeat("h", 260) + "\n1\n",
         {"long-line@1:256 p=-1 s=0", "no-digits@1:256 p=0 s=0"}},
        {"header made of numbers", "1\t2\t3\r\n4\r\n", {"header-looks-like-data@1:1 p=-1 s=-1"}},
        {"data after step 255",
         kHeader + repeat("1\r\n", 256) + "\r\n \r\n9\r\n",
         {"data-after-last-step@260:1 p=-1 s=-1"}},
        {"blank lines after step 255", kHeader + repeat("1\r\n", 256) + "\r\n\r\n", {}},
        {"data after Ctrl-Z", kHeader + "1\r\n2\x1a\r\n3\r\n", {"data-after-ctrl-z@3:2 p=-1 s=-1"}},
        {"a final Ctrl-Z", kHeader + "1\r\n\x1a", {}},
        {"lone carriage returns count as columns",
         kHeader + "1\r\r\tx\r\n",
         {"no-digits@2:5 p=1 s=0"}},
        {"NUL byte hides the rest",
         kHeader + std::string("1\0\t5\r\n", 6),
         {"nul-byte@2:2 p=-1 s=0"}},
    };
}

TEST(SheetFindings, TableOfSheets)
{
    for (const Case& c : cases()) {
        // Adds the row's name to any failure below, as all rows share the same lines of code.
        SCOPED_TRACE(c.name);
        const SheetFindings findings = findingsOf(c.sheet);
        EXPECT_EQ(summary(findings), c.expected);
        // Holds because these sheets stay below the list's limit; beyond it, total goes on
        // counting while listed stops.
        EXPECT_EQ(findings.total, c.expected.size());
        // A file is read in chunks: where they end must not move a finding.
        MemorySource byteByByte(c.sheet, 1);
        EXPECT_EQ(summary(findSheetFindings(byteByByte)), c.expected) << "read a byte at a time";
    }
}

// The finding is made at the first hold that writes 255; the step where the run
// ends is known only later, and the message must name it.
TEST(SheetFindings, HoldAfterHoldSaysUntilWhichStep)
{
    // Page 1 holds at steps 0 to 2, so its finding runs from 1 to 2; page 0 holds at 1 to 3,
    // giving 2 to 3. Page 0 holds again at 5 and 6, which leaves step 6 alone, and the three
    // repeated lines hold page 1 at 7 to 9, giving 8 to 9. The first hold of a run is never part
    // of the range.
    const std::string sheet =
        kHeader + "1\t*\r\n*\t*\r\n*\t*\r\n*\t7\r\n2\r\n*\r\n*\r\n" + repeat("\t*\r\n", 3);
    // One byte at a time, then all at once: the end of a run must be found wherever the reads are
    // split.
    for (const std::size_t chunk : {std::size_t{1}, sheet.size()}) {
        MemorySource source(sheet, chunk);
        std::vector<std::string> messages;
        // The loop may use the returned temporary directly because listed is a data member, which
        // keeps the whole object alive; a reference returned by a function would not.
        for (const Finding& f : findSheetFindings(source).listed) {
            if (f.code == "hold-after-hold")
                messages.push_back(f.message);
        }
        const std::string said = "maintien après un maintien : le pas d'avant est pris tel quel, "
                                 "l'image écrit 255 (toutes les lignes à 1 et le marqueur) et non "
                                 "la valeur maintenue, ";
        EXPECT_EQ(messages, (std::vector<std::string>{said + "du pas 1 au pas 2",
                                                      said + "du pas 2 au pas 3", said + "à ce pas",
                                                      said + "du pas 8 au pas 9"}));
    }
}

TEST(SheetFindings, LongLineTextsTellTheCut)
{
    // Returns the first such message. With none found, the empty string makes the comparison fail
    // and shows the text that was expected.
    const auto longLine = [](const std::string& sheet) {
        for (const Finding& f : findingsOf(sheet).listed) {
            if (f.code == "long-line")
                return f.message;
        }
        return std::string();
    };
    // The 255 digits are step 0 and fill the read exactly, so the line end left over becomes step
    // 1 and the "2" lands on step 2.
    EXPECT_EQ(longLine(kHeader + repeat("1", 255) + "\r\n2\r\n"),
              "ligne de 255 caractères tout juste : elle est coupée en deux, sa fin de ligne est "
              "lue seule comme le pas 1, vide (toutes ses cases à 0), et les pas 2 et suivants "
              "viennent chacun de la ligne d'après");
    // 254 short lines fill steps 0 to 253, the long line is step 254, and its remainder uses up
    // step 255, so no step is left for a following line.
    EXPECT_EQ(longLine(kHeader + repeat("1\r\n", 254) + repeat("1", 300) + "\r\n"),
              "ligne de plus de 255 caractères : la suite, dès la colonne 256, est lue comme le "
              "pas 255, le dernier : la ligne d'après n'est plus lue");
    // Here the header itself is cut: its leftover line end becomes step 0 and the "1" moves to
    // step 1.
    EXPECT_EQ(longLine(repeat("h", 255) + "\n1\n"),
              "l'en-tête fait 255 caractères tout juste : il est coupé en deux, sa fin de ligne "
              "est lue seule comme le pas 0, vide, et chaque pas suivant est décalé d'un rang");
}

TEST(SheetFindings, ListIsBoundedButCountIsNot)
{
    // Sixteen fields without digits on each of 256 lines give one finding per cell, 4096 in all.
    const std::string sheet = kHeader + repeat(repeat("x\t", 15) + "x\r\n", 256);
    const SheetFindings findings = findingsOf(sheet);
    EXPECT_EQ(findings.total, 256u * 16u);
    EXPECT_EQ(findings.listed.size(), SheetFindings::kListedFindings);

    // A window lists every one, the last as the cap would have left it out.
    MemorySource source(sheet);
    const SheetFindings all = findSheetFindings(source, SheetFindings::kListAll);
    EXPECT_EQ(all.listed.size(), 256u * 16u);
    // Findings come in reading order, so the last one is the last field of the last step.
    EXPECT_EQ(all.listed.back().page, 15);
    EXPECT_EQ(all.listed.back().step, 255);
}

TEST(SheetFindings, ReadNumberAndFormat)
{
    const SheetFindings findings = findingsOf(kHeader + "1\r\n2\tabc\r\n");
    ASSERT_EQ(findings.listed.size(), 1u);
    // The header is read 1, which makes the second data line read 3.
    EXPECT_EQ(findings.listed[0].read, 3);
    EXPECT_EQ(formatFinding("s.txt", findings.listed[0]),
              "s.txt:3:3: warning: champ sans chiffres : la case vaut 0 [no-digits]");
}

TEST(SheetFindings, MissingFileIsNotOpened)
{
    // This overload takes a path, not the sheet's text, and returns an empty optional when the
    // file cannot be opened, unlike a sheet without findings, which gives an empty list.
    EXPECT_FALSE(findSheetFindings(std::string("/nonexistent/sheet.txt")).has_value());
}

} // namespace
} // namespace vellaro

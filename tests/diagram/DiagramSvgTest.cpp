// SPDX-License-Identifier: MIT
// The SVG is checked by the programs that read it: xmllint and rsvg-convert.

#include "DiagramSvg.h"
#include "Diagram.h"
#include "ImageBuilder.h"
#include "SheetFindings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vellaro {
namespace {

using test::TempDir;

// Error output joins standard output, and the result is 0 when the command succeeds.
int run(const std::string& command)
{
    return std::system((command + " 2>&1").c_str());
}

// Single quotes keep the shell from splitting or expanding the path, as long as the path holds no
// single quote itself.
std::string quoted(const test::fs::path& path)
{
    return "'" + path.string() + "'";
}

Image sampleImage()
{
    // Page p changes its low seven bits every p + 1 steps, so the pages differ in pace, and bit 7
    // is set on every 37th step. Page 2 at step 36 holds 36 / 3 = 12 with bit 7, which is 0x8C.
    Image image{};
    for (int page = 0; page < kPages; ++page)
        for (int step = 0; step < kSteps; ++step)
            image[static_cast<std::size_t>(cible(page, step))] =
                static_cast<std::uint8_t>((step / (page + 1)) & 0x7F) |
                (step % 37 == 36 ? 0x80 : 0);
    return image;
}

TEST(DiagramSvg, IsWellFormedAndRendersAtThePrintedSize)
{
    VELLARO_SKIP_WITHOUT("xmllint");
    VELLARO_SKIP_WITHOUT("rsvg-convert");
    TempDir dir;
    SheetFindings findings;
    findings.listed = {{5, 3, 5, 1, 3, "no-digits", "x"}};
    // The name mixes a letter beyond ASCII, the characters XML needs escaped and a byte that no
    // UTF-8 text can hold.
    const std::string svg =
        diagramSvg(buildDiagram(sampleImage(), &findings), "séquence <1> & \"2\" \xff.BIN");
    test::writeBytes(dir / "seq.svg", svg);
    ASSERT_EQ(run("xmllint --noout " + quoted(dir / "seq.svg")), 0);
    ASSERT_EQ(run("rsvg-convert -o " + quoted(dir / "seq.png") + " " + quoted(dir / "seq.svg")), 0);
    const std::string png = test::readBytes(dir / "seq.png");
    ASSERT_GT(png.size(), 1000u);
    // A PNG file starts with the byte 0x89, so its letters begin at position 1. The size check
    // above stops the test before substr() could meet an empty file.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_NE(svg.find("<title>séquence &lt;1&gt; &amp; &quot;2&quot; \uFFFD.BIN</title>"),
              std::string::npos);
    // It fits the printable part of an A4 page.
    EXPECT_NE(svg.find("width=\"190mm\""), std::string::npos);
}

// A file name is bytes: whatever they are, the title keeps the characters XML
// may hold and puts U+FFFD where it may not, so the document stays readable.
TEST(DiagramSvg, AnyFileNameGivesAWellFormedTitle)
{
    // The order matters: run() appends its own redirection after this one, so error output goes to
    // /dev/null too.
    if (run("xmllint --version >/dev/null") != 0)
        GTEST_SKIP() << "xmllint (Debian package libxml2-utils) is not installed";
    // Every byte of a refused sequence gets its own U+FFFD: the three bytes of U+FFFE give three,
    // a sequence cut after two gives two. Noncharacters such as U+10FFFF are replaced as well,
    // while its neighbour U+10FFFD stays.
    const struct {
        const char* what;
        std::string name;
        std::string title;
    } cases[] = {
        {"lone continuation byte", "a\x80z", "a\uFFFDz"},
        {"overlong slash", "a\xC0\xAFz", "a\uFFFD\uFFFDz"},
        {"overlong in three bytes", "a\xE0\x80\xAFz", "a\uFFFD\uFFFD\uFFFDz"},
        {"overlong in four bytes", "a\xF0\x80\x80\xAFz", "a\uFFFD\uFFFD\uFFFD\uFFFDz"},
        {"surrogate", "a\xED\xA0\x80z", "a\uFFFD\uFFFD\uFFFDz"},
        {"U+FFFE", "a\xEF\xBF\xBEz", "a\uFFFD\uFFFD\uFFFDz"},
        {"U+FFFF", "a\xEF\xBF\xBFz", "a\uFFFD\uFFFD\uFFFDz"},
        {"U+FDD0", "a\xEF\xB7\x90z", "a\uFFFD\uFFFD\uFFFDz"},
        {"U+10FFFF", "a\xF4\x8F\xBF\xBFz", "a\uFFFD\uFFFD\uFFFD\uFFFDz"},
        {"past U+10FFFF", "a\xF4\x90\x80\x80z", "a\uFFFD\uFFFD\uFFFD\uFFFDz"},
        {"lead byte past F4", "a\xF8\x88\x80\x80\x80z", "a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDz"},
        {"cut short", "a\xE2\x82", "a\uFFFD\uFFFD"},
        {"control character", "a\x01\x1Bz", "a\uFFFD\uFFFDz"},
        {"kept as they are", "é€😀\U0010FFFD", "é€😀\U0010FFFD"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string svg = diagramSvg(buildDiagram(Image{}), c.name);
        test::writeBytes(dir / "name.svg", svg);
        // The parser proves only that the document is well formed; the search below checks that
        // the right characters were replaced and the rest kept.
        EXPECT_EQ(run("xmllint --noout " + quoted(dir / "name.svg")), 0);
        EXPECT_NE(svg.find("<title>" + c.title + "</title>"), std::string::npos);
    }
}

} // namespace
} // namespace vellaro

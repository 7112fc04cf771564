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

int run(const std::string& command)
{
    return std::system((command + " 2>&1").c_str());
}

std::string quoted(const test::fs::path& path)
{
    return "'" + path.string() + "'";
}

Image sampleImage()
{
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
    TempDir dir;
    SheetFindings findings;
    findings.listed = {{5, 3, 5, 1, 3, "no-digits", "x"}};
    const std::string svg =
        diagramSvg(buildDiagram(sampleImage(), &findings), "séquence <1> & \"2\" \xff.BIN");
    test::writeBytes(dir / "seq.svg", svg);
    ASSERT_EQ(run("xmllint --noout " + quoted(dir / "seq.svg")), 0);
    ASSERT_EQ(run("rsvg-convert -o " + quoted(dir / "seq.png") + " " + quoted(dir / "seq.svg")), 0);
    const std::string png = test::readBytes(dir / "seq.png");
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_NE(svg.find("<title>séquence &lt;1&gt; &amp; &quot;2&quot; ?.BIN</title>"),
              std::string::npos);
    // It fits the printable part of an A4 page.
    EXPECT_NE(svg.find("width=\"190mm\""), std::string::npos);
}

} // namespace
} // namespace vellaro

// SPDX-License-Identifier: MIT
// The pictures as the window will load them: through the resource bundle, with the
// toolkit's own decoders; and the files the platforms pick up (icon, desktop entry).

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

// Loads each picture or file and checks its form on two levels: raw bytes for the container
// format, decoded pixels for size, colours and mask. An unreadable file comes back from readAll()
// as an empty array, which the tests and parsers then turn into a failure. readLayout() and
// desktopEntry() reduce a file to a small structure that the tests compare with expected values.
// main() registers the resource bundle and creates the application object before any test runs.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every pixel is either fully transparent or fully opaque, and both kinds occur.
void expectOneBitMask(const QImage& image)
{
    int transparent = 0, opaque = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(argb.pixel(x, y));
            // ASSERT leaves only this helper, so the first bad pixel ends the scan while the
            // calling test continues.
            ASSERT_TRUE(a == 0 || a == 255) << "alpha " << a << " at " << x << "," << y;
            (a == 0 ? transparent : opaque)++;
        }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
}

// Transparent pixels are left out, so the colour stored behind the mask does not add to the count.
QSet<QRgb> opaqueColours(const QImage& image)
{
    QSet<QRgb> colours;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 255)
                colours.insert(argb.pixel(x, y));
    return colours;
}

TEST(ToolbarImages, AreSixteenPixelXpmsWithATransparentColour)
{
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QString path = QStringLiteral(":/images/imagelist_%1.xpm").arg(i);
        // The raw text is checked because QImage can recognise a format by content and might load
        // another kind of picture under this name.
        ASSERT_TRUE(readAll(path).startsWith("/* XPM */")) << path.toStdString();
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(16, 16));
        expectOneBitMask(image);
        EXPECT_GE(opaqueColours(image).size(), 3) << "outline, fill and shading";
    }
}

TEST(ApplicationIcon, IsThirtyTwoPixelsInAtMostSixteenColours)
{
    const QImage icon(QStringLiteral(":/images/mainicon.xpm"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    expectOneBitMask(icon);
    EXPECT_LE(opaqueColours(icon).size(), 16);
}

TEST(ApplicationIcon, WindowsIconHoldsTheSamePixels)
{
    const QByteArray ico = readAll(VELLARO_RESOURCES_DIR "/images/mainicon.ico");
    // A 6-byte file header and one 16-byte directory entry make 22 bytes. Stopping here keeps the
    // fixed offsets below inside the array.
    ASSERT_GE(ico.size(), 22);
    // char may be signed, so the byte goes through uint8_t first; otherwise 0xFF would widen to a
    // huge unsigned value.
    const auto u8 = [&](int at) {
        return static_cast<unsigned>(static_cast<std::uint8_t>(ico[at]));
    };
    // ICO numbers are little-endian: bytes 01 00 read as 1.
    const auto u16 = [&](int at) { return u8(at) | u8(at + 1) << 8; };
    EXPECT_EQ(u16(2), 1u) << "an icon file";
    EXPECT_EQ(u16(4), 1u) << "one image";
    // The directory entry starts at byte 6 with the width, followed by the height.
    EXPECT_EQ(u8(6), 32u);
    EXPECT_EQ(u8(7), 32u);
    EXPECT_EQ(u8(8), 16u) << "16 colours";
    EXPECT_EQ(u16(12), 4u) << "4 bits a pixel";

    QImage decoded;
    // Naming the format makes the load depend on the ICO decoder and not on a guess from the
    // content.
    ASSERT_TRUE(decoded.loadFromData(ico, "ICO"));
    const QImage xpm =
        QImage(QStringLiteral(":/images/mainicon.xpm")).convertToFormat(QImage::Format_ARGB32);
    // With both pictures in the same pixel format, colours can be compared as plain values.
    decoded = decoded.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), xpm.size());
    for (int y = 0; y < xpm.height(); ++y)
        for (int x = 0; x < xpm.width(); ++x) {
            const QRgb want = xpm.pixel(x, y), got = decoded.pixel(x, y);
            ASSERT_EQ(qAlpha(got), qAlpha(want)) << x << "," << y;
            // Colour is compared only where it shows; the two formats may store different values
            // under a transparent pixel.
            if (qAlpha(want) != 0) {
                ASSERT_EQ(got, want) << x << "," << y;
            }
        }
}

// Walks the JPEG's marker segments up to the start of the scan.
struct JpegLayout {
    bool jfif = false;
    // Counts are kept per marker, so a second frame or one of another kind makes the comparison
    // fail.
    std::map<int, int> frameMarkers; // SOFn marker -> count
    int precision = 0, width = 0, height = 0;
    std::string components; // id and sampling byte per component, as "1:22 2:11 ..."
    bool reachedScan = false;
};

// Parsing stops at the first segment that does not fit and returns what was gathered so far. A
// caller must check reachedScan before relying on the other fields.
JpegLayout readLayout(const QByteArray& jpeg)
{
    JpegLayout layout;
    const auto u8 = [&](qsizetype at) {
        return static_cast<int>(static_cast<std::uint8_t>(jpeg.at(at)));
    };
    // A JPEG starts with the marker FF D8, which has no length field, so the segments begin at
    // byte 2.
    if (jpeg.size() < 4 || u8(0) != 0xFF || u8(1) != 0xD8)
        return layout;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && u8(at) == 0xFF) {
        const int marker = u8(at + 1);
        // Lengths are big-endian and count their own two bytes. For 00 10 the length is 16, the
        // body has 14 bytes, and the next marker starts at body + 14.
        const int length = u8(at + 2) << 8 | u8(at + 3);
        const qsizetype body = at + 4;
        if (body + length - 2 > jpeg.size())
            break;
        // The size of 5 takes in the zero byte that ends the identifier.
        if (marker == 0xE0 && jpeg.mid(body, 5) == QByteArray("JFIF", 5))
            layout.jfif = true;
        // C4, C8 and CC lie within the range of frame markers but do not start a frame: C4 holds
        // Huffman tables, C8 is reserved and CC sets arithmetic coding.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            ++layout.frameMarkers[marker];
            // The frame body holds the precision, then height before width, then the number of
            // components with three bytes for each.
            layout.precision = u8(body);
            layout.height = u8(body + 1) << 8 | u8(body + 2);
            layout.width = u8(body + 3) << 8 | u8(body + 4);
            for (int c = 0; c < u8(body + 5); ++c) {
                char part[16];
                // The sampling byte is printed in hex because each digit is one factor: 0x22 on
                // component 1 gives "1:22".
                std::snprintf(part, sizeof part, "%s%d:%02x", c ? " " : "", u8(body + 6 + 3 * c),
                              u8(body + 7 + 3 * c));
                layout.components += part;
            }
        }
        // Compressed data follows the scan header without length fields, so the walk from segment
        // to segment has to end here.
        if (marker == 0xDA) {
            layout.reachedScan = true;
            break;
        }
        at = body + length - 2;
    }
    return layout;
}

TEST(AboutPicture, IsABaselineJfifOf226PixelsWith420Sampling)
{
    const QByteArray jpeg = readAll(QStringLiteral(":/images/about.jpg"));
    const JpegLayout layout = readLayout(jpeg);
    ASSERT_TRUE(layout.reachedScan);
    EXPECT_TRUE(layout.jfif);
    EXPECT_EQ(layout.frameMarkers, (std::map<int, int>{{0xC0, 1}})) << "baseline only";
    EXPECT_EQ(layout.precision, 8);
    EXPECT_EQ(layout.width, 226);
    EXPECT_EQ(layout.height, 226);
    EXPECT_EQ(layout.components, "1:22 2:11 3:11") << "Y 2x2, Cb and Cr 1x1";
    // FF D9 is the end-of-image marker; a file cut short would lack it.
    EXPECT_TRUE(jpeg.endsWith("\xFF\xD9"));
}

TEST(AboutPicture, DecodesAsAGreenBoardWithDetail)
{
    const QImage picture(QStringLiteral(":/images/about.jpg"));
    ASSERT_FALSE(picture.isNull()) << "the toolkit's JPEG decoder is missing";
    ASSERT_EQ(picture.size(), QSize(226, 226));
    double r = 0, g = 0, b = 0, luma = 0, luma2 = 0;
    const double n = picture.width() * picture.height();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            const double l = qGray(p);
            luma += l;
            luma2 += l * l;
        }
    // The sums cover the same pixels, so comparing them is the same as comparing the mean colours.
    EXPECT_GT(g, 1.3 * r) << "solder mask green";
    EXPECT_GT(g, 1.3 * b);
    const double mean = luma / n;
    // The variance is the mean square less the squared mean. A flat fill gives 0; 400 stands for a
    // standard deviation of 20 grey levels.
    EXPECT_GT(luma2 / n - mean * mean, 400.0) << "parts, pads and print, not a flat fill";
}

// Each line is split at its first equals sign, so a value may contain more of them. Lines without
// a key are dropped, and a repeated key keeps its last value.
std::map<QString, QString> desktopEntry()
{
    std::map<QString, QString> keys;
    const QStringList lines =
        QString::fromUtf8(readAll(VELLARO_RESOURCES_DIR "/vellaro.desktop")).split('\n');
    // The match is exact: a blank line before the group or a carriage return after it gives an
    // empty map.
    if (lines.isEmpty() || lines.first() != "[Desktop Entry]")
        return keys;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            keys[line.left(eq)] = line.mid(eq + 1);
    }
    return keys;
}

TEST(DesktopEntry, StartsVellaroWithItsThemeIcon)
{
    const auto keys = desktopEntry();
    // This has to stop the test, because at() throws for a missing key.
    ASSERT_FALSE(keys.empty()) << "starts with [Desktop Entry]";
    EXPECT_EQ(keys.at("Type"), "Application");
    EXPECT_EQ(keys.at("Name"), "Vellaro");
    // The file it is opened with ("Open with"), converted at start.
    EXPECT_EQ(keys.at("Exec"), "Vellaro %f");
    EXPECT_EQ(keys.at("MimeType"), "text/plain;text/tab-separated-values;");
    EXPECT_EQ(keys.at("Icon"), "vellaro");
    EXPECT_EQ(keys.at("Categories"), "Development;Electronics;");
    EXPECT_TRUE(keys.at("Comment").contains(QStringLiteral("générateur de signaux")));
}

} // namespace

int main(int argc, char** argv)
{
    // This macro has to be used outside any namespace, which is why main() stands after the
    // closing brace above.
    Q_INIT_RESOURCE(vellaro);
    QCoreApplication app(argc, argv); // plugin paths for the JPEG and ICO decoders
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

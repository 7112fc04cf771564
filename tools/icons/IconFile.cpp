/*
 * Builds an icon in memory by appending its fields one after another to a byte array, least
 * significant byte first. The source is brought to 32-bit ARGB and its opaque colours are gathered
 * into sixteen palette entries; then come the headers, the palette, the colour rows and the mask
 * rows. The sizes in the headers are worked out before the pixels are appended, so they must match
 * what the later loops write.
 */
#include "IconFile.h"

#include <QList>
#include <QRgb>

#include <stdexcept>

namespace vellaro::icons {
namespace {

void putU8(QByteArray& out, unsigned v)
{
    out.append(static_cast<char>(v & 0xFF));
}
// 0x1234 goes out as 34 12; putU8() masks off the higher bits.
void putU16(QByteArray& out, unsigned v)
{
    putU8(out, v);
    putU8(out, v >> 8);
}
void putU32(QByteArray& out, unsigned v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

} // namespace

QByteArray sixteenColourIcon(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    // A null picture has no width and is refused here too.
    if (w < 1 || h < 1 || w > 256 || h > 256)
        throw std::runtime_error("an icon is 1 to 256 pixels a side");

    // Transparent pixels use index 0 under a set mask bit, so the screen shows through.
    QList<QRgb> palette = {qRgb(0, 0, 0)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            // qRgb() sets alpha to 255, so pixels that differ only in opacity share one entry, and
            // opaque black finds entry 0.
            if (qAlpha(p) >= 128 && !palette.contains(qRgb(qRed(p), qGreen(p), qBlue(p))))
                palette.append(qRgb(qRed(p), qGreen(p), qBlue(p)));
        }
    if (palette.size() > 16)
        throw std::runtime_error("more than 16 colours");
    while (palette.size() < 16)
        palette.append(qRgb(0, 0, 0));

    // Rows are padded to whole 32-bit words. At a width of 33, the 132 colour bits take 20 bytes
    // and the 33 mask bits take 8.
    const int xorStride = (w * 4 + 31) / 32 * 4;
    const int andStride = (w + 31) / 32 * 4;
    const unsigned bitmapSize = 40u + 16u * 4u + static_cast<unsigned>((xorStride + andStride) * h);

    QByteArray out;
    putU16(out, 0);                                      // ICONDIR
    putU16(out, 1);                                      // icon
    putU16(out, 1);                                      // one image
    // A byte cannot hold 256, so 0 stands for it.
    putU8(out, w == 256 ? 0 : static_cast<unsigned>(w)); // ICONDIRENTRY
    putU8(out, h == 256 ? 0 : static_cast<unsigned>(h));
    putU8(out, 16);
    putU8(out, 0);
    putU16(out, 1);
    putU16(out, 4);
    putU32(out, bitmapSize);
    putU32(out, 6 + 16);

    putU32(out, 40); // BITMAPINFOHEADER; the height counts the colour and the mask halves
    putU32(out, static_cast<unsigned>(w));
    putU32(out, static_cast<unsigned>(2 * h));
    putU16(out, 1);
    putU16(out, 4);
    putU32(out, 0);
    putU32(out, static_cast<unsigned>((xorStride + andStride) * h));
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    putU32(out, 0);
    for (const QRgb c : palette) {
        putU8(out, static_cast<unsigned>(qBlue(c)));
        putU8(out, static_cast<unsigned>(qGreen(c)));
        putU8(out, static_cast<unsigned>(qRed(c)));
        putU8(out, 0);
    }

    // Rows go bottom-up in both halves.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(xorStride, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            const int index =
                qAlpha(p) >= 128
                    ? static_cast<int>(palette.indexOf(qRgb(qRed(p), qGreen(p), qBlue(p))))
                    : 0;
            // The left pixel of a pair takes the high half: indices 3 and 10 give 0x3A.
            row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    for (int y = h - 1; y >= 0; --y) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        QByteArray row(andStride, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) < 128)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

} // namespace vellaro::icons

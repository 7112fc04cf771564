// SPDX-License-Identifier: MIT
// Turns the application icon's XPM into a PNG, for the desktop's theme and as
// the input of the Windows icon (icotool makes the .ico from the 32 x 32 one):
//   vellaro-icons png ICON.xpm SIZE OUT.png
// SIZE is a whole multiple of the icon's side, scaled without smoothing so the
// pixel art stays sharp.

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "vellaro-icons: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != "png" || argc != 5) {
        std::fprintf(stderr, "usage: vellaro-icons png ICON.xpm SIZE OUT.png\n");
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[argc - 1]);
    const QImage icon(input, "XPM");
    if (icon.isNull())
        return fail("cannot read " + input);
    QDir().mkpath(QFileInfo(output).absolutePath());

    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&ok);
    if (!ok || size < icon.width() || size % icon.width() != 0 || icon.width() != icon.height())
        return fail("SIZE must be a whole multiple of the icon's side");
    // Each pixel becomes a square block; done here rather than by QImage::scaled, which
    // hands large pictures to a thread pool.
    const QImage source = icon.convertToFormat(QImage::Format_ARGB32);
    const int factor = size / icon.width();
    QImage scaled(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            scaled.setPixel(x, y, source.pixel(x / factor, y / factor));
    if (!scaled.save(output, "PNG"))
        return fail("cannot write " + output);
    return 0;
}

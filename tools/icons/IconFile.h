#pragma once
/// @file
/// Writes a picture with one-bit transparency as a classic 16-colour Windows icon file.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vellaro::icons {

/// The .ico bytes of @p image: one 4-bit image with its own palette (index 0 black, then the
/// opaque colours in reading order) and an AND mask for the pixels with alpha below 128.
/// Throws std::runtime_error when the picture has more than 16 opaque colours or is
/// larger than 256 x 256.
QByteArray sixteenColourIcon(const QImage& image);

} // namespace vellaro::icons

// SPDX-License-Identifier: MIT
#include "ImageList.h"

#include "Resources.h"

#include <QPixmap>

namespace vellaro {

// Loads the numbered images from the program's resources once, at construction and after
// initResources(); one that fails to load still takes its place as a null icon, so the later
// indexes stay aligned.
TImageList::TImageList(QObject* parent) : QObject(parent)
{
    initResources();
    for (int index = 0; index < kCount; ++index) {
        const QPixmap image(QStringLiteral(":/images/imagelist_%1.xpm").arg(index));
        m_images.append(image.isNull() ? QIcon() : QIcon(image));
    }
}

QIcon TImageList::icon(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images[index] : QIcon();
}

} // namespace vellaro

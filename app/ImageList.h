// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>

namespace vellaro {

/// The toolbar's six 16 x 16 images, in their designer order.
class TImageList : public QObject {
    Q_OBJECT
public:
    static constexpr int kCount = 6;

    explicit TImageList(QObject* parent = nullptr);

    int count() const { return static_cast<int>(m_images.size()); }
    /// A null icon when the index is out of range or the image is missing.
    QIcon icon(int index) const;

private:
    QList<QIcon> m_images;
};

} // namespace vellaro

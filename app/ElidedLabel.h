// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace vellaro {

/// A one-line label that shows what fits of its text, ending in "…", and the
/// whole of it as its tooltip; it never asks its window to widen.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace vellaro

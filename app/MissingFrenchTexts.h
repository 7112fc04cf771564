// SPDX-License-Identifier: MIT
#pragma once

#include <QTranslator>

namespace vellaro {

/// Qt's texts that its installed French catalogue leaves in English (the file
/// dialog's type column), answered in French. Installed after the catalogue,
/// so it is asked first and passes on everything else.
class MissingFrenchTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace vellaro

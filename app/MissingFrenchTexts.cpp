// SPDX-License-Identifier: MIT
#include "MissingFrenchTexts.h"

#include <cstring>

namespace vellaro {

namespace {

// Answers translation requests by searching a small constant table from top to bottom, where a
// request matches only if both its context and its source text are identical to an entry's.
struct FrenchText {
    const char* context;
    const char* source;
    const char* french;
};

constexpr FrenchText kTexts[] = {
    {"QAbstractFileIconProvider", "Drive", "Lecteur"},
    {"QAbstractFileIconProvider", "File Folder", "Dossier de fichiers"},
    {"QAbstractFileIconProvider", "Folder", "Dossier"},
    {"QAbstractFileIconProvider", "Alias", "Alias"},
    {"QAbstractFileIconProvider", "Shortcut", "Raccourci"},
    {"QAbstractFileIconProvider", "Unknown", "Inconnu"},
};

} // namespace

QString MissingFrenchTexts::translate(const char* context, const char* sourceText,
                                      const char* /*disambiguation*/, int /*n*/) const
{
    if (!context || !sourceText)
        return {};
    for (const FrenchText& text : kTexts)
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return QString::fromUtf8(text.french);
    // A null string makes Qt go on to the translators installed earlier; an empty but non-null one
    // would count as the translation.
    return {};
}

} // namespace vellaro

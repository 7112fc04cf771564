// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The keys of the diagram areas and of the pattern editor, each bound from
/// one table that also gives its meaning, so "Aide › Raccourcis clavier"
/// lists exactly what is bound. Keys are named as both toolkits read them:
/// "Left", "PgUp", "Home", "Del", "Space", "+", "Ctrl+Right"…

#include "DiagramViewport.h"
#include "PatternEditorView.h"

#include <span>
#include <string>

namespace vellaro {

struct DiagramKeyBinding {
    const char* key;
    DiagramKey meaning;
    const char* text; ///< French, for the list of keys
};

/// The keys of a diagram area; the Chronogramme takes them wherever its focus is.
std::span<const DiagramKeyBinding> diagramKeyBindings();

struct PatternKeyBinding {
    const char* key;
    PatternKey meaning;
    const char* text;
};

/// The keys of the editor's diagram and grid; with Shift, the moves select.
std::span<const PatternKeyBinding> patternKeyBindings();

/// The title of the list of keys, and its menu item.
inline constexpr const char* kShortcutsTitle = "Raccourcis clavier";

/// Every key and mouse gesture of the Chronogramme, one a line.
std::string chronogrammeShortcutsText();
/// Every key and mouse gesture of the pattern editor, its menus' included.
std::string patternEditorShortcutsText();

} // namespace vellaro

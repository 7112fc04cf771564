// SPDX-License-Identifier: MIT
#include "KeyBindings.h"

#include "PatternEditorRules.h"

namespace vellaro {
namespace {

// Holds the key tables that front ends bind from, and builds the two French help texts from the
// same tables, so a key added here is listed without further work. The gesture tables feed the
// help text alone: changing one binds nothing. The editor's text also takes the shortcuts of
// patternEditorMenus(). The spans handed out point at constants that last as long as the program.
constexpr DiagramKeyBinding kDiagramKeys[] = {
    {"+", DiagramKey::ZoomIn, "zoom avant"},
    {"=", DiagramKey::ZoomIn, "zoom avant"},
    {"-", DiagramKey::ZoomOut, "zoom arrière"},
    {"0", DiagramKey::Fit, "tous les pas dans la largeur"},
    {"Left", DiagramKey::Left, "défiler vers les premiers pas"},
    {"Right", DiagramKey::Right, "défiler vers les derniers pas"},
    {"Up", DiagramKey::Up, "défiler vers le haut"},
    {"Down", DiagramKey::Down, "défiler vers le bas"},
    {"PgUp", DiagramKey::PageUp, "une page de diagramme plus haut"},
    {"PgDown", DiagramKey::PageDown, "une page de diagramme plus bas"},
    {"Home", DiagramKey::Home, "au pas 0"},
    {"End", DiagramKey::End, "au pas 255"},
    {"Ctrl+Right", DiagramKey::NextEdge, "curseur A au front suivant de la ligne sous le pointeur"},
    {"Ctrl+Left", DiagramKey::PreviousEdge,
     "curseur A au front précédent de la ligne sous le pointeur"},
};

// A key may differ in meaning from kDiagramKeys, so the two tables stay apart: "0" fits all steps
// there but writes a 0 here.
constexpr PatternKeyBinding kPatternKeys[] = {
    {"Left", PatternKey::Left, "pas précédent (dans la grille : page précédente)"},
    {"Right", PatternKey::Right, "pas suivant (dans la grille : page suivante)"},
    {"Up", PatternKey::Up, "ligne au-dessus (dans la grille : pas précédent)"},
    {"Down", PatternKey::Down, "ligne au-dessous (dans la grille : pas suivant)"},
    {"Home", PatternKey::Home, "au pas 0"},
    {"End", PatternKey::End, "au pas 255"},
    {"1", PatternKey::One, "mettre à 1"},
    {"0", PatternKey::Zero, "mettre à 0"},
    {"Space", PatternKey::Space, "inverser"},
    {"*", PatternKey::Star, "maintenir ou relâcher"},
    {"Del", PatternKey::Delete, "mettre à 0"},
};

struct Gesture {
    const char* gesture;
    const char* text;
};

constexpr Gesture kChronogrammeGestures[] = {
    {"Clic", "curseur A sur le pas"},
    {"Maj+clic", "curseur B sur le pas"},
    {"Molette, Maj+molette", "défiler, défiler les pas"},
    {"Ctrl+molette", "zoom au pointeur"},
    {"Ctrl+S", "enregistrer le chronogramme"},
    {"Échap", "fermer la fenêtre"},
    {"F1", kShortcutsTitle},
};

// The moves with Shift are listed here because kPatternKeys names only the plain keys.
constexpr Gesture kEditorGestures[] = {
    {"Maj+flèches, Maj+Début, Maj+Fin", "étendre la sélection"},
    {"Clic", "placer le curseur"},
    {"Glisser sur une ligne", "y tracer le niveau opposé à celui du pas pressé"},
    {"Maj+clic, Maj+glisser", "sélectionner"},
    {"Double-clic", "inverser un bit (dans la grille : taper une valeur)"},
    {"Clic sur l'en-tête d'une page, d'un pas", "sélectionner la page, le pas"},
    {"Chiffre, F2, Entrée (grille)", "taper une valeur ; Entrée descend, Tab va à droite"},
    {"Bouton droit", "les opérations de l'édition"},
    {"Molette, Maj+molette", "défiler, défiler les pas"},
    {"Ctrl+molette, +, -", "zoom"},
};

// "+" and "zoom avant" give "+ : zoom avant" and a line end, so the finished text ends with one
// too.
void addLine(std::string& text, const std::string& keys, const char* meaning)
{
    text += keys + " : " + meaning + "\n";
}

} // namespace

std::span<const DiagramKeyBinding> diagramKeyBindings()
{
    return kDiagramKeys;
}

std::span<const PatternKeyBinding> patternKeyBindings()
{
    return kPatternKeys;
}

std::string chronogrammeShortcutsText()
{
    std::string text;
    for (const DiagramKeyBinding& binding : kDiagramKeys)
        addLine(text, binding.key, binding.text);
    for (const Gesture& gesture : kChronogrammeGestures)
        addLine(text, gesture.gesture, gesture.text);
    return text;
}

std::string patternEditorShortcutsText()
{
    std::string text;
    for (const PatternKeyBinding& binding : kPatternKeys)
        addLine(text, binding.key, binding.text);
    for (const Gesture& gesture : kEditorGestures)
        addLine(text, gesture.gesture, gesture.text);
    for (const PatternMenu& menu : patternEditorMenus()) {
        for (const PatternMenuItem& item : menu.items) {
            // An empty shortcut leaves nothing to list; a typed item is left out even when it has
            // one.
            if (*item.shortcut == '\0' || item.typed)
                continue;
            // The item's text without its mnemonic mark nor its "…".
            std::string name;
            // Going byte by byte is sound in UTF-8, where '&' never occurs inside an accented
            // letter.
            for (const char* c = item.text; *c != '\0'; ++c)
                if (*c != '&')
                    name += *c;
            // The ellipsis is several bytes in UTF-8, so it is compared and erased as a string,
            // and only at the end of the name. The size test comes first because a shorter name
            // would make the subtraction wrap round and compare() throw.
            const std::string ellipsis = "…";
            if (name.size() >= ellipsis.size() &&
                name.compare(name.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
                name.erase(name.size() - ellipsis.size());
            addLine(text, item.shortcut, name.c_str());
        }
    }
    return text;
}

} // namespace vellaro

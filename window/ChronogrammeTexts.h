// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The texts of the Chronogramme window that depend on the conversion shown.

#include "StepTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vellaro {

struct ConversionOutcome;
struct SheetFindings;

/// The window's caption and its controls' texts.
inline constexpr const char* kChronogrammeTitle = "Chronogramme";
inline constexpr const char* kFitText = "Ajuster";
inline constexpr const char* kFitHint = "Tous les pas dans la largeur (0)";
inline constexpr const char* kRulerInTimeText = "Règle en temps";
inline constexpr const char* kSaveChronogrammeText = "Enregistrer le chronogramme…";
inline constexpr const char* kSaveChronogrammeTitle = "Enregistrer le chronogramme";
/// The save dialog's filters, description and patterns, separated by "|":
/// the VCD's first, then the SVG's (see chosenFileKind()).
inline constexpr const char* kSaveChronogrammeFilters =
    "Signaux VCD (*.vcd)|Chronogramme SVG (*.svg)";

/// The step time field's label, and what it takes, as its tooltip says.
inline constexpr const char* kStepTimeLabel = "Durée d'un pas :";
inline constexpr const char* kStepTimeExpected =
    "Une durée de 1 fs à 5 h, par exemple 250 ns, 1 µs ou 2,5 ms ; vide : sans temps";
/// The caption of the box that refuses a save.
inline constexpr const char* kNotSavedCaption = "Chronogramme non enregistré";

/// Why the chronogramme is not saved with @p text in the step time field:
/// the field named, what it holds, what it takes.
std::string unreadableStepTimeMessage(const std::string& text);

/// The page choice's entries: "Toutes les pages", then "Page 0" to "Page 15".
std::string pageChoiceText(int page);

/// The image shown: its path (native separators), with a remark when the
/// image as built did not reach the disk.
std::string imageCaption(const ConversionOutcome& outcome);

/// A step as the details line shows it (see describeStep), followed by what
/// the sheet's findings say of it, so a mark explains itself: the first
/// finding's message after " — ", then " (+N)" for N more.
std::string stepText(const Image& dataprog, const SheetFindings& findings, int page, int step);

/// A lane's name in the label column: "d0" to "d6", then "maintien" for bit 7.
std::string laneName(int lane);

/// The ruler's corner: "pas" when it counts steps, "temps" when it counts time.
std::string rulerUnitText(bool inTime);

/// A ruler label: @p femtoseconds in the unit of @p spacing (the ticks'
/// spacing, 1, 2 or 5 times a power of ten femtoseconds), as "250 µs".
std::string rulerTimeText(std::uint64_t femtoseconds, std::uint64_t spacing);

/// A duration in the largest unit it reaches, at most three decimals, French
/// style: "12,5 µs", "3 ms", "0 s".
std::string durationText(double femtoseconds);

/// The cursors' line: each cursor's step and, with both, the distance between
/// them in steps and, when @p stepFemtoseconds is given, in time; a hint when
/// no cursor is placed.
std::string cursorsText(std::optional<int> first, std::optional<int> second,
                        std::optional<std::uint64_t> stepFemtoseconds);

/// The title of the findings' list; @p findings is null when the sheet could
/// not be read again.
std::string findingsTitle(const SheetFindings* findings);

} // namespace vellaro

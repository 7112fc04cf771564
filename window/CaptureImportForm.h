// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The pattern editor's capture import dialog, whatever toolkit draws it: the
/// signals a capture holds, its defaults, and what the fields ask for.

#include "BackgroundWork.h"
#include "CaptureImport.h"

#include <optional>
#include <string>
#include <vector>

namespace vellaro {

namespace capturetexts {
inline constexpr const char* kTitle = "Importer une capture (VCD)";
inline constexpr const char* kSignals = "Signaux trouvés :";
inline constexpr const char* kStepTime = "Durée d'un pas :";
inline constexpr const char* kStart = "Début :";
inline constexpr const char* kMap = "Correspondance :";
inline constexpr const char* kMapExample = "par exemple D3=0.d0,bus[3:0]=1.d0-d3";
inline constexpr const char* kImport = "Importer";
inline constexpr const char* kCancel = "Annuler";
/// Above the progress bar while the capture is read, before its path.
inline constexpr const char* kReading = "Lecture de la capture";
/// The filters of the file dialog that picks the capture, separated by "|".
inline constexpr const char* kFileFilter = "Captures VCD (*.vcd *.VCD)|Tous (*)";
} // namespace capturetexts

/// What the dialog shows and the user fills in; texts are UTF-8.
struct CaptureForm {
    std::string path;
    /// "top.cpu.bus [4 bits]", in the order they are declared; read only.
    std::vector<std::string> signalNames;
    /// What an empty mapping gives, told under the field.
    std::string defaultMapping;
    /// Filled with the capture's own step time and start; an emptied field
    /// takes the capture's own again.
    std::string stepTime;
    std::string start;
    /// Empty for the default mapping.
    std::string map;
};

struct CaptureFormResult {
    std::optional<CaptureForm> form;
    std::string error; ///< why the capture cannot be imported (French)
};

/// Reads @p path's declarations and the defaults an import takes, for the
/// dialog; @p progress hears of the bytes read and may abandon the reading.
CaptureFormResult captureForm(const std::string& path, const WorkProgress& progress = {});

struct CaptureFormSettings {
    std::optional<CaptureSettings> settings;
    std::string error; ///< which field is wrong and why (French)
};

/// The settings the fields ask for; the mapping is checked against the
/// capture by the import itself.
CaptureFormSettings captureFormSettings(const CaptureForm& form);

} // namespace vellaro

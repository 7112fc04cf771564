// SPDX-License-Identifier: MIT
#pragma once
// How the converter words what it prints besides the findings: in French, one
// message a line, "vellaro-convert: FILE: message".

#include <string>

namespace vellaro::cli {

/// "vellaro-convert: FILE: MESSAGE\n".
std::string consoleLine(const std::string& file, const std::string& message);
/// "vellaro-convert: MESSAGE\n", for what concerns no one file.
std::string consoleLine(const std::string& message);

/// @p text between French quotes, its middle left out when it is long.
std::string quotedShort(const std::string& text);

/// "impossible d'ouvrir le fichier (REASON)" for @p path, the reason read from
/// the file system: "il n'existe pas", "c'est un dossier", "ce n'est pas un
/// fichier ordinaire" or "accès refusé".
std::string cannotOpen(const std::string& path);

/// The console's line for an error the job of @p sheetPath reported in the
/// window's words; an image that cannot be created says why ("c'est un
/// dossier", "l'image existante est en lecture seule"...).
std::string jobErrorLine(const std::string& message, const std::string& sheetPath);

} // namespace vellaro::cli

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

/// Why @p path could not be opened for reading: "il n'existe pas", "c'est un
/// dossier", "ce n'est pas un fichier ordinaire" or "accès refusé".
std::string whyNotReadable(const std::string& path);
/// Why the image @p target could not be created: "c'est un dossier", "l'image
/// existante est en lecture seule", "écriture refusée dans le dossier"...
std::string whyNotReplaceable(const std::string& target);

/// "impossible d'ouvrir le fichier (il n'existe pas)" for @p path.
std::string cannotOpen(const std::string& path);

/// The console's line for an error the job of @p sheetPath reported in the
/// window's words; the reason is added where the file shows one.
std::string jobErrorLine(const std::string& message, const std::string& sheetPath);

} // namespace vellaro::cli

// SPDX-License-Identifier: MIT
#pragma once
// How the converter words what it prints: in French, one message a line,
// "vellaro-convert: FILE: message", notes "vellaro-convert: FILE:LINE: note: …".

#include "FileError.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace vellaro {
class ByteSource;
}

namespace vellaro::cli {

/// @p text with every control character (C0, DEL, C1) shown as "\xHH", so that
/// a file name can neither split a line nor drive the terminal.
std::string escapedControls(const std::string& text);

/// "vellaro-convert: FILE: MESSAGE\n", control characters escaped.
std::string consoleLine(const std::string& file, const std::string& message);
/// "vellaro-convert: MESSAGE\n", for what concerns no one file.
std::string consoleLine(const std::string& message);
/// "vellaro-convert: FILE:LINE: note: TEXT\n"; without ":LINE" when @p line is 0.
std::string noteLine(const std::string& file, std::uint64_t line, const std::string& text);

/// Writes @p line on @p out, standard error unless told.
void printLine(const std::string& line, std::FILE* out = stderr);

/// @p text between French quotes, its middle left out when it is long.
std::string quotedShort(const std::string& text);

/// What @p error says in the console's words ("il n'existe pas", "nom trop
/// long"...); an existing file marked read-only is named as @p readOnlyFile.
std::string reasonText(FileError error,
                       const char* readOnlyFile = "le fichier existant est en lecture seule");

/// "impossible d'ouvrir le fichier (REASON)".
std::string cannotOpen(FileError reason);

/// Opens @p path for reading as the job does; when it cannot be, prints why on
/// standard error and returns nullptr.
std::unique_ptr<ByteSource> openInput(const std::string& path);

/// The console's line for an error the job of @p sheetPath reported in the
/// window's words, with what the system answered when it is known.
std::string jobErrorLine(const std::string& message, const std::string& sheetPath,
                         FileError reason = FileError::None);

/// Writes @p text on standard output; false, after saying on standard error
/// "impossible d'écrire WHAT sur la sortie standard", when it is cut short (a
/// full disk, a closed pipe): text cut short never passes for the whole of it.
bool writeToStandardOutput(const std::string& text, const char* what);

/// Writes @p sheet, a sheet's bytes, on standard output as they are (CR LF
/// kept), as writeToStandardOutput() does.
bool writeSheetToStandardOutput(const std::string& sheet);

} // namespace vellaro::cli

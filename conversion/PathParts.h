// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Cutting a path into folder, file name and extension, the same way for the
/// image, the files written beside it and the names shown inside them.
///
/// A separator is "/"; on Windows also "\" and the ":" of a drive prefix
/// ("C:seq.txt" names seq.txt in that drive's current folder).

#include <string>

namespace vellaro {

/// What follows the last separator of @p path: "a/seq.txt" gives "seq.txt".
std::string fileNameOf(const std::string& path);

/// @p path up to and including its last separator: "a/seq.txt" gives "a/";
/// empty for a name in the current folder.
std::string folderPrefixOf(const std::string& path);

/// The file name of @p path without its extension (from its last "." on):
/// "a/my.seq.txt" gives "my.seq"; a name without "." is its own stem.
std::string stemOf(const std::string& path);

/// The extension of the file name of @p path, its "." included: "a/seq.TXT"
/// gives ".TXT"; empty for a name without ".".
std::string extensionOf(const std::string& path);

/// @p path with the extension of its file name (from its last "." on)
/// replaced by @p extension; a file name without "." gets @p extension
/// appended. This is how every file beside another is named.
std::string withExtension(const std::string& path, const std::string& extension);

/// The image beside the sheet: @p sheetPath with its extension made ".BIN".
std::string imagePathFor(const std::string& sheetPath);

} // namespace vellaro

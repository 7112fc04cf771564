// SPDX-License-Identifier: MIT
#include "PathParts.h"

namespace vellaro {
namespace {

std::string::size_type fileNameStart(const std::string& path)
{
#ifdef _WIN32
    const char* const separators = "\\/:";
#else
    const char* const separators = "/";
#endif
    const auto lastSeparator = path.find_last_of(separators);
    // One past the last separator may be the path's size, as for "a/"; substr() accepts that and
    // gives an empty name.
    return lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
}

/// Where the extension of the file name starts; the path's size when it has none.
std::string::size_type extensionStart(const std::string& path)
{
    // The last dot may belong to a folder: in "v1.2/seq" it is at 2, before the name's start at 5,
    // so the size, 8, is returned.
    const auto dot = path.rfind('.');
    return dot != std::string::npos && dot >= fileNameStart(path) ? dot : path.size();
}

} // namespace

std::string fileNameOf(const std::string& path)
{
    return path.substr(fileNameStart(path));
}

std::string folderPrefixOf(const std::string& path)
{
    return path.substr(0, fileNameStart(path));
}

std::string stemOf(const std::string& path)
{
    const auto start = fileNameStart(path);
    // The extension never starts before the name, so the length cannot wrap: "a/my.seq.txt" gives
    // 8 - 2 = 6 characters.
    return path.substr(start, extensionStart(path) - start);
}

std::string extensionOf(const std::string& path)
{
    return path.substr(extensionStart(path));
}

std::string withExtension(const std::string& path, const std::string& extension)
{
    // A name that starts with its only dot is all extension, so "a/.seq" keeps just "a/" before
    // the new one.
    return path.substr(0, extensionStart(path)) + extension;
}

std::string imagePathFor(const std::string& sheetPath)
{
    return withExtension(sheetPath, ".BIN");
}

} // namespace vellaro

/*
 * Derives the image's path from the sheet's by string work alone, without looking at the disk.
 */
#include "ImagePath.h"

namespace vellaro {

std::string imagePathFor(const std::string& sheetPath)
{
#ifdef _WIN32
    const char* const separators = "\\/:";
#else
    const char* const separators = "/";
#endif
    const auto lastSeparator = sheetPath.find_last_of(separators);
    const auto componentStart = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    const auto dot = sheetPath.rfind('.');
    // A dot in a folder name does not count: in "a.b/seq" the dot is at 1 and the component starts
    // at 4, so ".BIN" is appended.
    const bool hasExtension = dot != std::string::npos && dot >= componentStart;
    return (hasExtension ? sheetPath.substr(0, dot) : sheetPath) + ".BIN";
}

} // namespace vellaro

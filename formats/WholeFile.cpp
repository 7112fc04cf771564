#include "WholeFile.h"

#include "platform/FileIO.h"

namespace vellaro {

bool writeWholeFile(const std::string& path, std::string_view bytes)
{
    const std::unique_ptr<ReplacementFile> file = ReplacementFile::create(path);
    return file && file->write(bytes.data(), bytes.size()) && file->commit();
}

std::string besideImage(const std::string& imagePath, const std::string& extension)
{
    const std::string suffix = ".BIN";
    const bool hasSuffix =
        imagePath.size() >= suffix.size() &&
        imagePath.compare(imagePath.size() - suffix.size(), suffix.size(), suffix) == 0;
    return (hasSuffix ? imagePath.substr(0, imagePath.size() - suffix.size()) : imagePath) +
           extension;
}

} // namespace vellaro

#include "WholeFile.h"

#include "platform/FileIO.h"

namespace vellaro {

bool writeWholeFile(const std::string& path, std::string_view bytes)
{
    const std::unique_ptr<ReplacementFile> file = ReplacementFile::create(path);
    return file && file->write(bytes.data(), bytes.size()) && file->commit();
}

} // namespace vellaro

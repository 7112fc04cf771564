// SPDX-License-Identifier: MIT
#include "WholeFile.h"

#include "platform/FileIO.h"

namespace vellaro {

// The && order matters: commit() runs only once every byte is written.
WholeFileWrite replaceWholeFile(const std::string& path, std::string_view bytes, FileError* why)
{
    const std::unique_ptr<ReplacementFile> file = ReplacementFile::create(path, why);
    if (file && file->write(bytes.data(), bytes.size()) && file->commit())
        return WholeFileWrite::Written;
    // Without a file there is no error() to ask; create() was handed the pointer itself.
    if (file && why != nullptr)
        *why = file->error();
    // A failed commit() may still have replaced the file, which replaced() tells apart.
    return file && file->replaced() ? WholeFileWrite::NotFlushed : WholeFileWrite::NotWritten;
}

bool writeWholeFile(const std::string& path, std::string_view bytes)
{
    return replaceWholeFile(path, bytes) == WholeFileWrite::Written;
}

} // namespace vellaro

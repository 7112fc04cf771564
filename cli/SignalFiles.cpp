// SPDX-License-Identifier: MIT
#include "SignalFiles.h"

#include "Diagram.h"
#include "DiagramSvg.h"
#include "Messages.h"
#include "PathParts.h"
#include "VcdWriter.h"
#include "WholeFile.h"

namespace vellaro::cli {
namespace {
// Renders an image as a waveform dump and a timing diagram, as the options ask, and puts each
// beside the image under its own extension. Every write goes through writeBesideImage(), which
// turns a failure into an entry of the caller's list and returns normally. A .vcd that cannot be
// written therefore does not keep the .svg from being tried.
constexpr const char* kVcd = ".vcd";
constexpr const char* kSvg = ".svg";
} // namespace

// Tests the same two flags in the same order as writeSignalFiles(); change both together.
std::vector<std::string> signalFileExtensions(const Options& options)
{
    std::vector<std::string> extensions;
    if (options.vcd)
        extensions.emplace_back(kVcd);
    if (options.svg)
        extensions.emplace_back(kSvg);
    return extensions;
}

void writeBesideImage(const std::string& path, const std::string& bytes, UnwrittenFiles& unwritten)
{
    FileError reason = FileError::None;
    switch (replaceWholeFile(path, bytes, &reason)) {
    case WholeFileWrite::Written:
        break;
    case WholeFileWrite::NotWritten:
        unwritten.push_back({messages::kCannotWriteImage + path, reason});
        break;
    // This message carries its own reason, so the entry's FileError stays None.
    case WholeFileWrite::NotFlushed:
        unwritten.push_back({messages::kNotFlushed + path + messages::kNotFlushedReason});
        break;
    }
}

UnwrittenFiles writeSignalFiles(const Options& options, const Image& dataprog,
                                const SheetFindings* findings, const std::string& image)
{
    UnwrittenFiles failed;
    const auto write = [&](const std::string& path, const std::string& bytes) {
        writeBesideImage(path, bytes, failed);
    };
    if (options.vcd)
        write(withExtension(image, kVcd), imageVcd(dataprog, options.stepTime));
    if (options.svg) {
        write(withExtension(image, kSvg),
              diagramSvg(buildDiagram(dataprog, findings), stemOf(image)));
    }
    return failed;
}

} // namespace vellaro::cli

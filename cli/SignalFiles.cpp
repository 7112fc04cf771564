#include "SignalFiles.h"

#include "Diagram.h"
#include "DiagramSvg.h"
#include "PathParts.h"
#include "VcdWriter.h"
#include "WholeFile.h"

namespace vellaro::cli {
namespace {
constexpr const char* kVcd = ".vcd";
constexpr const char* kSvg = ".svg";
} // namespace

std::vector<std::string> signalFileExtensions(const Options& options)
{
    std::vector<std::string> extensions;
    if (options.vcd)
        extensions.emplace_back(kVcd);
    if (options.svg)
        extensions.emplace_back(kSvg);
    return extensions;
}

std::vector<std::string> writeSignalFiles(const Options& options, const Image& dataprog,
                                          const SheetFindings* findings, const std::string& image)
{
    std::vector<std::string> failed;
    const auto write = [&](const std::string& path, const std::string& bytes) {
        if (!writeWholeFile(path, bytes))
            failed.push_back(path);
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

#include "SignalFiles.h"

#include "Diagram.h"
#include "DiagramSvg.h"
#include "VcdWriter.h"
#include "WholeFile.h"

namespace vellaro::cli {

std::vector<std::string> writeSignalFiles(const Options& options, const Image& dataprog,
                                          const SheetFindings* findings, const std::string& base)
{
    std::vector<std::string> failed;
    const auto write = [&](const std::string& path, const std::string& bytes) {
        if (!writeWholeFile(path, bytes))
            failed.push_back(path);
    };
    if (options.vcd)
        write(base + ".vcd", imageVcd(dataprog, options.stepTime));
    if (options.svg) {
        const std::size_t separator = base.find_last_of("/\\");
        const std::string name = separator == std::string::npos ? base : base.substr(separator + 1);
        write(base + ".svg", diagramSvg(buildDiagram(dataprog, findings), name));
    }
    return failed;
}

std::string withoutExtension(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator) ||
        dot == (separator == std::string::npos ? 0 : separator + 1))
        return path; // no extension, or a name such as ".hidden"
    return path.substr(0, dot);
}

} // namespace vellaro::cli

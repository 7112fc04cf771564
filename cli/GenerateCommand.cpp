// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleText.h"
#include "FindingsReport.h"

#include "MemorySource.h"
#include "PatternFile.h"
#include "Recipe.h"
#include "SheetFindings.h"
#include "platform/FileIO.h"

#include <cstdio>
#include <memory>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vellaro::cli {
namespace {

/// The whole of a recipe; nothing when it cannot be opened or read.
std::optional<std::string> readRecipe(const std::string& path)
{
    const std::unique_ptr<ByteSource> source = openSheetFile(path);
    if (!source)
        return std::nullopt;
    std::string text;
    char buffer[64 * 1024];
    for (long long count; (count = source->read(buffer, sizeof buffer)) != 0;) {
        if (count < 0)
            return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

} // namespace

int runGenerate(const Options& options)
{
    const std::string& recipePath = options.files[0];
    const std::optional<std::string> recipe = readRecipe(recipePath);
    if (!recipe) {
        std::fputs(consoleLine(recipePath, cannotOpen(recipePath)).c_str(), stderr);
        return kUsageOrInputError;
    }
    const ParsedRecipe parsed = parseRecipe(*recipe);
    if (parsed.error) {
        const RecipeError& error = *parsed.error;
        std::fputs(consoleLine(recipePath + ":" + std::to_string(error.line) + ":" +
                                   std::to_string(error.column),
                               error.message)
                       .c_str(),
                   stderr);
        return kUsageOrInputError;
    }
    OpenedPattern start = newPattern();
    if (options.files.size() > 1) {
        OpenResult opened = openPatternFile(options.files[1]);
        if (!opened.pattern) {
            std::fputs(consoleLine(options.files[1], opened.error).c_str(), stderr);
            return kUsageOrInputError;
        }
        start = std::move(*opened.pattern);
    }
    const std::string sheet =
        patternSheetText(start.header, applyRecipe(start.cells, parsed.steps));
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // the sheet's CR LF as they are
#endif
    const bool written = std::fwrite(sheet.data(), 1, sheet.size(), stdout) == sheet.size() &&
                         std::fflush(stdout) == 0;
    if (!written) {
        std::fputs(consoleLine("impossible d'écrire la feuille sur la sortie standard").c_str(),
                   stderr);
        return kUsageOrInputError;
    }
    MemorySource result(sheet);
    printFindings(stderr, "-", findSheetFindings(result));
    return kSuccess;
}

} // namespace vellaro::cli

// SPDX-License-Identifier: MIT
#include "Commands.h"
#include "ConsoleText.h"
#include "FindingsReport.h"

#include "ByteReader.h"
#include "MemorySource.h"
#include "PatternFile.h"
#include "Recipe.h"
#include "SheetFindings.h"
#include "platform/FileIO.h"

#include <cstdio>
#include <memory>
#include <string>

namespace vellaro::cli {
namespace {

/// The whole of a recipe; nothing, once said why, when it cannot be opened or read.
std::optional<std::string> readRecipe(const std::string& path)
{
    // openInput() has already printed the reason when it returns nothing, so no second message is
    // due here.
    const std::unique_ptr<ByteSource> source = openInput(path);
    if (!source)
        return std::nullopt;
    std::optional<std::string> text = readToEnd(*source);
    if (!text)
        printLine(consoleLine(path, "erreur de lecture du fichier"));
    return text;
}

} // namespace

int runGenerate(const Options& options)
{
    const std::string& recipePath = options.files[0];
    const std::optional<std::string> recipe = readRecipe(recipePath);
    if (!recipe)
        return kUsageOrInputError;
    // The recipe is parsed before the sheet is opened, so a mistake in it is the one reported when
    // both are wrong, and nothing has reached standard output yet.
    const ParsedRecipe parsed = parseRecipe(*recipe);
    if (parsed.error) {
        const RecipeError& error = *parsed.error;
        printLine(consoleLine(recipePath + ":" + std::to_string(error.line) + ":" +
                                  std::to_string(error.column),
                              error.message));
        return kUsageOrInputError;
    }
    // The operations start from an empty pattern unless a second file was given, which then
    // replaces both its header and its cells.
    OpenedPattern start = newPattern();
    if (options.files.size() > 1) {
        OpenResult opened = openPatternFile(options.files[1]);
        if (!opened.pattern) {
            printLine(consoleLine(options.files[1], opened.error));
            return kUsageOrInputError;
        }
        start = std::move(*opened.pattern);
    }
    const std::string sheet =
        patternSheetText(start.header, applyRecipe(start.cells, parsed.steps));
    if (!writeSheetToStandardOutput(sheet))
        return kUsageOrInputError;
    // The findings come from reading back the very text just written, so their line numbers fit
    // the output; "-" stands for standard output as the file name.
    MemorySource result(sheet);
    printFindings(stderr, "-", findSheetFindings(result));
    // Findings in the generated sheet are only told: they do not change the exit status.
    return kSuccess;
}

} // namespace vellaro::cli

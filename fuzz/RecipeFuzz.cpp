// SPDX-License-Identifier: MIT
// The recipe reader on any bytes: the operations or an error at a place of
// the text; and the operations read, written back as a recipe, read again to
// the same values and the same cells.

#include "FuzzCheck.h"
#include "Recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vellaro;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const ParsedRecipe parsed = parseRecipe(text);
    if (parsed.error) {
        FUZZ_CHECK(parsed.error->line >= 1 && parsed.error->column >= 1);
        FUZZ_CHECK(!parsed.error->message.empty());
        return 0;
    }
    std::string written;
    for (const RecipeStep& step : parsed.steps) {
        FUZZ_CHECK(step.operation.occupied.lastStep < kSteps);
        written += recipeLine(*step.form, step.values) + "\n";
    }
    const ParsedRecipe again = parseRecipe(written);
    FUZZ_CHECK(!again.error && again.steps.size() == parsed.steps.size());
    for (std::size_t i = 0; i < again.steps.size(); ++i)
        FUZZ_CHECK(again.steps[i].values == parsed.steps[i].values);
    if (fuzz::oneInputIn(4, bytes, size))
        FUZZ_CHECK(applyRecipe(StepTable{}, again.steps) == applyRecipe(StepTable{}, parsed.steps));
    return 0;
}

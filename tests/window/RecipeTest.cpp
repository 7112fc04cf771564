// SPDX-License-Identifier: MIT
// Operations as forms and as recipe lines: one description read both ways,
// refusals that name the field (or the line and column) and say why, and a
// recipe written from values that reads back to the same operations.

#include "Recipe.h"
#include "CaptureImportForm.h"
#include "OperationForms.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

// Exercises operation forms and the recipe text that carries the same fields. The helper here
// starts from a form's initial values and replaces the given ones, so a test names only what
// matters to it. Those values go through prepareOperation(), which yields either a refusal or an
// operation with the cells it occupies. On the text side, parseRecipe() yields steps holding a
// form and its values, recipeLine() writes them back, and applyRecipe() turns them into a table.
// The capture dialog's form is checked here too, for the way it reads typed text.
FormValues valuesOf(const OperationForm& form,
                    std::initializer_list<std::pair<const char*, const char*>> given)
{
    FormValues values = initialValues(form);
    // A negative index becomes a huge std::size_t, so at() throws on a mistyped key instead of
    // writing outside the values.
    for (const auto& [key, value] : given)
        values.at(static_cast<std::size_t>(fieldIndex(form, key))) = value;
    return values;
}

TEST(OperationForms, EveryFieldIsDescribedWithItsLimitsAndTexts)
{
    for (const OperationForm& form : operationForms()) {
        SCOPED_TRACE(form.name);
        // Comparing addresses proves that the lookup returns the listed form itself, not a copy.
        // It also catches two forms sharing a name, since one pointer cannot equal both addresses.
        EXPECT_EQ(findOperationForm(form.name), &form);
        EXPECT_GE(fieldIndex(form, "page"), 0);
        EXPECT_GE(fieldIndex(form, "at"), 0);
        for (const FormField& field : form.fields) {
            // Refusal texts begin with the label and continue with the reason, as in "Ligne : une
            // ligne de d0 à d6 est attendue.", so the label has to bring its own colon.
            EXPECT_TRUE(std::string(field.label).ends_with(" :")) << field.key;
            if (field.kind == FieldKind::Number) {
                EXPECT_LE(field.minimum, field.maximum) << field.key;
            }
            if (field.kind == FieldKind::Choice) {
                EXPECT_FALSE(field.choices.empty()) << field.key;
            }
        }
    }
}

TEST(OperationForms, RefusalsNameTheFieldAndWhy)
{
    // The initializer_list member does not own its pairs. Their backing arrays live as long as the
    // cases array because the list is brace-initialised in place; a Case built in a function and
    // returned would refer to dead storage.
    struct Case {
        const char* form;
        std::initializer_list<std::pair<const char*, const char*>> values;
        const char* refusal;
    };
    // Fields not given keep their initial values. Limits that depend on another field are tested
    // at the edge: 64 is the first value too large for 6 lines, 0x80 the first seed needing 8
    // bits, and a period of 3 is refused for a width of 3. For the clock, 10 steps from step 250
    // would end at 259, which is 4 past 255.
    const Case cases[] = {
        {"uart",
         {{"bytes", "1"}, {"steps-per-bit", "0"}},
         "Pas par bit : un nombre de 1 à 256 est attendu."},
        {"uart",
         {{"bytes", "0x41"}, {"text", "A"}},
         "Octets (0x41,66,…) : donnez soit des octets, soit un texte."},
        {"uart",
         {{"bytes", "0x80"}, {"data-bits", "7"}},
         "Octets (0x41,66,…) : 128 ne tient pas en 7 bits de données."},
        {"uart",
         {{"bytes", "1,,2"}},
         "Octets (0x41,66,…) : des octets de 0 à 255 (ou 0x00 à 0xFF) séparés par des virgules "
         "sont attendus."},
        {"uart", {{"line", "d7"}, {"bytes", "1"}}, "Ligne : une ligne de d0 à d6 est attendue."},
        {"uart", {{"parity", "paire"}, {"bytes", "1"}}, "Parité : none, even ou odd est attendu."},
        // 10 steps of idle and start... 2 + 10 bit times of 10 steps from step 200: 64 missing.
        {"uart",
         {{"bytes", "1"}, {"steps-per-bit", "10"}, {"at", "200"}},
         "Premier pas : il manque 64 pas : l'opération occupe 120 pas, du pas 200 au pas 319, et "
         "le dernier est le 255."},
        {"spi",
         {{"bytes", "1"}, {"cs", "d0"}},
         "Sélection (CS, active à 0) : SCLK, MOSI et CS demandent trois lignes différentes."},
        {"spi",
         {{"bytes", "1"}, {"steps-per-bit", "1"}},
         "Pas par bit : un nombre de 2 à 256 est attendu."},
        {"i2c",
         {{"write", "1"}, {"read", "2"}},
         "Ou nombre d'octets lus : une transaction écrit ou lit, pas les deux."},
        {"i2c", {{"address", "0x80"}}, "Adresse (7 bits) : un nombre de 0 à 127 est attendu."},
        {"parallel",
         {{"bytes", "64"}},
         "Octets (0x41,66,…) : 64 ne tient pas sur les 6 lignes du bus."},
        {"parallel",
         {{"bytes", "1"}, {"strobe", "d2"}},
         "Ligne d'échantillonnage : la ligne d'échantillonnage est hors du bus."},
        {"prbs", {{"seed", "0"}}, "Graine (non nulle) : un nombre de 1 à 2147483647 est attendu."},
        {"prbs", {{"seed", "0x80"}}, "Graine (non nulle) : la graine tient en 7 bits."},
        {"prbs", {{"order", "8"}}, "Ordre : 7, 9, 11, 15, 23 ou 31 est attendu."},
        {"gray",
         {{"lines", "d3-d1"}},
         "Lignes (d3 ou d1-d4) : des lignes comme d3 ou d1-d4 sont "
         "attendues."},
        {"pulse",
         {{"count", "2"}, {"width", "3"}, {"every", "3"}},
         "Une toutes les (pas) : plusieurs impulsions demandent une période plus longue que leur "
         "largeur."},
        {"clock",
         {{"at", "250"}, {"steps", "10"}},
         "Nombre de pas (vide : jusqu'au dernier) : il manque 4 pas après le dernier (255)."},
    };
    for (const Case& c : cases) {
        const OperationForm& form = *findOperationForm(c.form);
        const PreparedOperation prepared = prepareOperation(form, valuesOf(form, c.values));
        // The assertion guards the dereference below; when it fails it leaves the whole test, so
        // the later cases do not run.
        ASSERT_TRUE(prepared.refusal) << c.refusal;
        EXPECT_EQ(refusalText(form, *prepared.refusal), c.refusal);
    }
}

TEST(OperationForms, AnOperationOccupiesItsPageLinesAndSteps)
{
    const OperationForm& uart = *findOperationForm("uart");
    // "Hé" is 3 bytes: idle, 3 frames of 1 + 8 + 1 + 1 bits, idle: 35 bit times of 2 steps.
    PreparedOperation prepared = prepareOperation(uart, valuesOf(uart, {{"page", "5"},
                                                                        {"line", "d3"},
                                                                        {"at", "186"},
                                                                        {"steps-per-bit", "2"},
                                                                        {"text", "Hé"},
                                                                        {"parity", "odd"}}));
    ASSERT_TRUE(prepared.operation);
    // A CellRange lists first and last page, first and last line, then first and last step, ends
    // included. Here 35 bit times of 2 steps make 70 steps, and 186 + 70 - 1 = 255, so the text
    // just fits.
    EXPECT_EQ(prepared.operation->occupied, (CellRange{5, 5, 3, 3, 186, 255}));

    const OperationForm& hold = *findOperationForm("hold");
    prepared = prepareOperation(hold, valuesOf(hold, {{"page", "2"}, {"at", "10"}}));
    ASSERT_TRUE(prepared.operation);
    EXPECT_EQ(prepared.operation->occupied, (CellRange{2, 2, 0, 6, 10, 255}));
    Pattern pattern;
    EXPECT_TRUE(prepared.operation->apply(pattern));
    // Step 9 checks that the hold does not begin one step early.
    EXPECT_TRUE(pattern.held(2, 10) && !pattern.held(2, 9));
}

TEST(OperationForms, PlacedOnASelection)
{
    const OperationForm& clock = *findOperationForm("clock");
    FormValues values = initialValues(clock);
    // placeForm() changes the values in place. Both ends of the selection count, so steps 16 to 47
    // become a length of 47 - 16 + 1 = 32.
    placeForm(clock, values, CellRange{4, 4, 2, 5, 16, 47});
    EXPECT_EQ(values,
              valuesOf(clock, {{"page", "4"}, {"lines", "d2-d5"}, {"at", "16"}, {"steps", "32"}}));
    const OperationForm& uart = *findOperationForm("uart");
    values = initialValues(uart);
    placeForm(uart, values, CellRange{1, 1, 6, 6, 0, 255});
    // Comparing the complete set of values shows that a selection 256 steps wide alters nothing
    // else in the uart form.
    EXPECT_EQ(values, valuesOf(uart, {{"page", "1"}, {"line", "d6"}}));
}

TEST(Recipe, ErrorsNameTheirLineAndColumn)
{
    struct Case {
        const char* recipe;
        int line;
        int column;
        const char* message;
    };
    // Lines and columns count from 1, and "\r\n" ends a single line. An unknown or repeated key is
    // reported at the key, a bad value where the value starts: in "uart page=16" that is column
    // 11. If the field at fault was not written, as with "at" in the i2c case, the column is that
    // of the operation's name. A blank ends an unquoted value, so the 0x3c after "0xA5, " is read
    // as a new item lacking its "=".
    const Case cases[] = {
        {"# comment\n\nblink page=0\n", 3, 1, "opération inconnue « blink »"},
        {"uart page=0 line=d0 bytes=1 speed=3\n", 1, 29, "clé inconnue « speed » pour uart"},
        {"uart page=16 bytes=1", 1, 11, "page : un nombre de 0 à 15 est attendu"},
        {"set lines=d1\r\nuart bytes=1 text=\"open", 2, 19, "guillemet fermant manquant"},
        {"uart bytes=1 bytes=2", 1, 14, "« bytes » est donné deux fois"},
        {"uart bytes", 1, 6, "clé=valeur attendu"},
        {"uart text=", 1, 11, "une valeur est attendue"},
        {"prbs line=d0 at=250 steps=10", 1, 27, "steps : il manque 4 pas"},
        {"i2c address=0x50 steps-per-bit=8 write=1,2,3", 1, 1, "at : il manque 64 pas"},
        {"uart text=\"\xC3\x28\"", 1, 12, "texte qui n'est pas de l'UTF-8"},
        {"spi bytes=0xA5, 0x3c", 1, 17, "clé=valeur attendu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        const ParsedRecipe parsed = parseRecipe(c.recipe);
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(parsed.error->line, c.line);
        EXPECT_EQ(parsed.error->column, c.column);
        EXPECT_NE(parsed.error->message.find(c.message), std::string::npos)
            << parsed.error->message;
    }
}

TEST(Recipe, ReadsEveryKindOfValueAndWritesItBack)
{
    // The input mixes a byte order mark, a comment line, leading blanks, a trailing comment and a
    // "\r\n" ending. Inside quotes, '#' is ordinary text and a backslash escapes a quote or
    // another backslash.
    const ParsedRecipe parsed = parseRecipe(
        "\xEF\xBB\xBF# a pattern's source\n"
        "uart page=0 line=d0 at=10 steps-per-bit=1 text=\"Say \\\"hi\\\" # \\\\\" parity=even\n"
        "  spi page=1 mode=3 bit-order=lsb bytes=0xA5,0x3c # trailing\n"
        "\tgray page=4 lines=d0-d3 start=0x3 direction=down\n"
        "hold page=4 at=200 hold=on\r\n");
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    ASSERT_EQ(parsed.steps.size(), 4u);
    EXPECT_EQ(
        parsed.steps[0].values[static_cast<std::size_t>(fieldIndex(*parsed.steps[0].form, "text"))],
        "Say \"hi\" # \\");
    EXPECT_EQ(parsed.steps[3].line, 5);

    // Values are compared after the round trip, not the text, because comments and indentation are
    // not part of a step.
    std::string written;
    for (const RecipeStep& step : parsed.steps)
        written += recipeLine(*step.form, step.values) + "\n";
    const ParsedRecipe again = parseRecipe(written);
    ASSERT_FALSE(again.error) << written;
    ASSERT_EQ(again.steps.size(), parsed.steps.size());
    for (std::size_t i = 0; i < again.steps.size(); ++i)
        EXPECT_EQ(again.steps[i].values, parsed.steps[i].values) << written;
    // Equal values do not prove that the forms match, so the resulting tables are compared as
    // well.
    EXPECT_EQ(applyRecipe(StepTable{}, again.steps), applyRecipe(StepTable{}, parsed.steps));
    EXPECT_TRUE(Pattern(applyRecipe(StepTable{}, parsed.steps)).held(4, 200));
}

TEST(OperationForms, EveryToolkitsFieldsAreReadWithoutTheBlanksAround)
{
    // The capture's dialog too: Qt and Windows hand over what was typed as it is.
    CaptureForm capture;
    capture.stepTime = " 2us\t";
    capture.start = "\n0 ";
    capture.map = " \v";
    const CaptureFormSettings read = captureFormSettings(capture);
    ASSERT_TRUE(read.settings) << read.error;
    // Durations are held in femtoseconds: 2 µs is 2,000,000,000.
    EXPECT_EQ(read.settings->stepTime, std::optional<std::uint64_t>(2'000'000'000));
    EXPECT_EQ(read.settings->map, "");
    // and, as every window's duration, a decimal comma or point.
    capture.stepTime = "2,5 µs";
    capture.start = "1.5 µs";
    const CaptureFormSettings decimal = captureFormSettings(capture);
    ASSERT_TRUE(decimal.settings) << decimal.error;
    EXPECT_EQ(decimal.settings->stepTime, std::optional<std::uint64_t>(2'500'000'000));
    EXPECT_EQ(decimal.settings->start, std::optional<std::uint64_t>(1'500'000'000));

    const OperationForm& uart = *findOperationForm("uart");
    // Blanks are dropped around the line and the step but kept in the text, where a single space
    // is one byte to send. It takes 12 bit times of one step: idle, start, 8 data bits, stop and
    // idle, hence steps 3 to 14.
    const PreparedOperation prepared =
        prepareOperation(uart, valuesOf(uart, {{"line", " d1\t"}, {"at", " 3 "}, {"text", " "}}));
    // The streamed part is evaluated only on failure, so the refusal is not dereferenced when
    // there is an operation.
    ASSERT_TRUE(prepared.operation) << prepared.refusal->reason;
    EXPECT_EQ(prepared.operation->occupied, (CellRange{0, 0, 1, 1, 3, 3 + 12 - 1}));
}

} // namespace
} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "PatternEditorRules.h"
#include "CaptureImportForm.h"
#include "FileFormats.h"
#include "KeyBindings.h"
#include "OperationForms.h"
#include "Recipe.h"
#include "SheetFindings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

namespace vellaro {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

/// Records what the rules show; answers their questions from what the test set.
class RecordingEditorView final : public PatternEditorView {
public:
    // Drives the pattern editor's rules through a view and a host that record. A test sets the
    // answers the dialogs will give, sends keys, clicks or commands, then reads the pattern and
    // what the view was last shown. Key sequences build on the cursor and selection left by
    // earlier keys, so their order is part of each case. Cells are addressed by page and step,
    // with lines d0 to d6 as bits 0 to 6. Files go to a temporary folder, and results are checked
    // as cells, saved bytes or the exact French text.
    void showCaption(const std::string& text) override { caption = text; }
    void showPattern(const Pattern&, const PatternCursor& at,
                     const std::optional<CellRange>& range) override
    {
        ++redraws;
        cursor = at;
        selection = range;
    }
    void showFindings(const std::vector<Finding>& shown) override { findings = shown; }
    void showStatus(const PatternStatus& shown) override { status = shown; }
    void showNote(const std::string& text) override { note = text; }
    void showCommandEnabled(PatternCommand command, bool enabled) override
    {
        // Keeps the last state told for a command. Tests read it with at(), which throws if the
        // rules have told nothing about that command.
        this->enabled[command] = enabled;
    }
    SaveAnswer askSaveChanges(const std::string& text) override
    {
        questions.push_back(text);
        return answer;
    }
    void showError(const std::string& message) override { errors.push_back(message); }
    // The choice is taken out as it is given, so it serves one dialog. The next one finds none and
    // counts as cancelled.
    std::optional<std::string> runOpenDialog() override { return std::exchange(openChoice, {}); }
    std::optional<std::string> runSaveDialog(const std::string& suggested) override
    {
        suggestions.push_back(suggested);
        return std::exchange(saveChoice, {});
    }
    std::optional<std::string> runCaptureOpenDialog() override
    {
        return std::exchange(captureChoice, {});
    }
    bool runCaptureDialog(CaptureForm& form) override
    {
        // With no fill left the dialog is cancelled. This also ends a loop in which the rules
        // reopen the form after a refusal.
        if (captureFills.empty())
            return false;
        // The form is copied before the fill changes it, so shownForms holds what the user would
        // see on opening.
        shownForms.push_back(form);
        captureFills.front()(form);
        captureFills.erase(captureFills.begin());
        return true;
    }
    WorkEnd runWithProgress(const std::string& text, const BackgroundWork::Body& body) override
    {
        progressTexts.push_back(text);
        // A cancelled reading returns without running the body, so no result of the work exists
        // for the rules to use.
        if (cancelWork)
            return {true, {}};
        return runInPlace(body);
    }
    bool
    runOperationForm(const OperationForm& form, std::vector<std::string>& values,
                     const std::function<void(const std::vector<std::string>&)>& changed) override
    {
        // As with the import dialog, an empty list means cancelled, so one entry is needed for
        // each time the form is expected to open.
        if (formFills.empty())
            return false;
        // Records the name, the opening values and the range already marked, before the fill can
        // type or preview anything.
        shownOperations.push_back({form.name, values, selection});
        formFills.front()(values, changed);
        formFills.erase(formFills.begin());
        return true;
    }
    std::optional<std::string> runRecipeDialog(bool, const std::string&) override
    {
        return std::exchange(recipeChoice, {});
    }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    std::string clipboardText() override { return clipboard; }
    void closeWindow() override { ++closes; }
    void openUserGuide() override { ++guidesOpened; }

    std::string caption;
    int redraws = 0;
    PatternCursor cursor;
    std::optional<CellRange> selection;
    std::vector<Finding> findings;
    PatternStatus status;
    std::string note;
    std::map<PatternCommand, bool> enabled;
    // Cancel unless a test says otherwise, so an unexpected question about unsaved changes stops
    // the command that asked it.
    SaveAnswer answer = SaveAnswer::Cancel;
    std::vector<std::string> questions;
    std::vector<std::string> errors;
    std::optional<std::string> openChoice;
    std::optional<std::string> saveChoice;
    std::vector<std::string> suggestions;
    std::string clipboard;
    int closes = 0;
    int guidesOpened = 0;
    std::optional<std::string> captureChoice;
    /// Each run of the import dialog: what the user types before pressing OK.
    std::vector<std::function<void(CaptureForm&)>> captureFills;
    std::vector<CaptureForm> shownForms;
    std::vector<std::string> progressTexts;
    bool cancelWork = false;
    /// Each run of an operation's form: what the user types before pressing OK.
    std::vector<std::function<void(std::vector<std::string>&,
                                   const std::function<void(const std::vector<std::string>&)>&)>>
        formFills;
    struct ShownOperation {
        std::string name;
        std::vector<std::string> values;
        std::optional<CellRange> preview; ///< marked on the diagram as the form opened
    };
    std::vector<ShownOperation> shownOperations;
    std::optional<std::string> recipeChoice;
};

class FakeHost final : public PatternEditorHost {
public:
    bool canConvert() const override { return idle; }
    void convertSheet(const std::string& sheetPath) override { converted.push_back(sheetPath); }
    std::optional<std::string> sheetBeingConverted() const override { return reading; }

    bool idle = true;
    // The sheet a conversion is reading, if there is one. The rules compare it with their own path
    // before saving.
    std::optional<std::string> reading;
    std::vector<std::string> converted;
};

// The rules keep working with the view and the host, so both are declared first and outlive them.
struct Editor {
    RecordingEditorView view;
    FakeHost host;
    PatternEditorRules rules{view, host};

    // Sends the keys in turn with one Shift state for the whole list; a mixed sequence takes
    // several calls.
    void keys(std::initializer_list<PatternKey> pressed, bool shift = false)
    {
        for (const PatternKey key : pressed)
            rules.keyPressed(key, shift);
    }
};

using K = PatternKey;

// Both front ends show this list: sheets and every form of the table, each
// form also on its own.
TEST(PatternEditorRules, OpenDialogOffersEveryFormOfTheTable)
{
    const std::string filter = patterntexts::openFilter();
    // The text before the first bar is the label of the first entry, which must name the patterns
    // of every form in the table.
    const std::string all = filter.substr(0, filter.find('|'));
    EXPECT_TRUE(all.starts_with("Feuilles et images (*.txt ")) << all;
    for (const FileFormat& format : fileFormats()) {
        SCOPED_TRACE(format.name);
        EXPECT_NE(all.find(dialogPatterns(format)), std::string::npos) << all;
        // The bars on both sides make sure that the form has an entry of its own and is not just
        // part of a longer one.
        EXPECT_NE(filter.find("|" + dialogFilter(format) + "|"), std::string::npos) << filter;
    }
    EXPECT_NE(all.find("*.mcs"), std::string::npos);
    EXPECT_NE(all.find("*.rom"), std::string::npos);
    EXPECT_NE(all.find("*.img"), std::string::npos);
    EXPECT_TRUE(filter.ends_with("|Tous (*)")) << filter;
}

TEST(PatternEditorRules, CursorKeys)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    struct Case {
        std::vector<PatternKey> keys;
        PatternCursor after;
    };
    // The rows are one continuous walk: each starts where the previous one left the cursor. Left
    // and Up stop at the first cell, and Right stops at step 255.
    const Case cases[] = {
        {{K::Left, K::Up}, {0, 0, 0}}, // nothing before the first cell
        {{K::Right, K::Right, K::Left}, {0, 0, 1}},
        {{K::End}, {0, 0, 255}},
        {{K::Right}, {0, 0, 255}},
        {{K::Home, K::Down, K::Down}, {0, 2, 0}},
        // From d6 of one page to d0 of the next, and back.
        {{K::Down, K::Down, K::Down, K::Down, K::Down}, {1, 0, 0}},
        {{K::Up}, {0, 6, 0}},
    };
    for (const Case& c : cases) {
        for (const PatternKey key : c.keys)
            editor.rules.keyPressed(key, false);
        EXPECT_EQ(editor.view.cursor, c.after) << c.after.page << c.after.line << c.after.step;
    }
    for (int press = 0; press < 200; ++press)
        editor.rules.keyPressed(K::Down, false);
    EXPECT_EQ(editor.view.cursor, (PatternCursor{15, 6, 0}));
    EXPECT_FALSE(editor.view.selection);
}

TEST(PatternEditorRules, KeysEditTheCursorOrTheSelection)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    // A reference to the rules' own pattern, so later reads see each edit without fetching it
    // again.
    const Pattern& pattern = editor.rules.pattern();

    editor.keys({K::One});
    EXPECT_EQ(pattern.cell(0, 0), 1);
    editor.keys({K::Right, K::Down});
    editor.keys({K::Right, K::Right, K::Down}, true);
    // One key is pressed at the origin, then Right and Down put the cursor on d1, step 1. The
    // shifted keys extend from there to d2, step 3.
    EXPECT_EQ(editor.view.selection, (CellRange{0, 0, 1, 2, 1, 3}));
    editor.keys({K::One});
    // Lines d1 and d2 set give 2 + 4 = 6 at steps 1 to 3, while step 4 is outside the selection
    // and stays 0.
    EXPECT_EQ(pattern.cell(0, 1), 6);
    EXPECT_EQ(pattern.cell(0, 3), 6);
    EXPECT_EQ(pattern.cell(0, 4), 0);
    editor.keys({K::Space});
    EXPECT_EQ(pattern.cell(0, 2), 0);

    // The selection across a page's edge takes whole steps of both pages.
    editor.keys({K::Home});
    // From d2, four presses reach d6 and the fifth enters page 1. Lines cannot describe a range
    // over two pages, so whole steps are taken.
    editor.keys({K::Down, K::Down, K::Down, K::Down, K::Down}, true);
    ASSERT_TRUE(editor.view.selection);
    EXPECT_EQ(*editor.view.selection, CellRange::wholeSteps(0, 1, 0, 0));
    editor.keys({K::One});
    // Seven lines set give 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127 on both pages.
    EXPECT_EQ(pattern.cell(0, 0), 127);
    EXPECT_EQ(pattern.cell(1, 0), 127);

    // "*" holds the cursor's step of its page; a bit changed there releases it
    // with what it showed, that bit changed.
    editor.keys({K::Home});
    editor.keys({K::Right, K::Right, K::Up});
    ASSERT_EQ(editor.view.cursor, (PatternCursor{0, 6, 2}));
    // A held step shows the step before it. Keeping that value lets the checks below compare the
    // released cell with it.
    const std::uint8_t before = pattern.shown(0, 1);
    editor.keys({K::Star});
    EXPECT_TRUE(pattern.held(0, 2));
    EXPECT_FALSE(pattern.held(1, 2));
    editor.keys({K::Zero});
    EXPECT_TRUE(pattern.held(0, 2)) << "the bit it shows is 0 already";
    editor.keys({K::One});
    EXPECT_FALSE(pattern.held(0, 2));
    // The cursor is on d6, whose bit is 0x40. The released cell is the value shown before, with
    // that bit added.
    EXPECT_EQ(pattern.cell(0, 2), before | 0x40);
    editor.keys({K::Star, K::Star});
    EXPECT_EQ(pattern.cell(0, 2), before) << "released, it keeps what it showed";
}

// The sequence the real windows are driven with (tests/app/pattern_editor_window.sh).
TEST(PatternEditorRules, TheWindowsDriveSequence)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    const auto undo = [&] { editor.rules.run(PatternCommand::Undo); };
    const auto redo = [&] { editor.rules.run(PatternCommand::Redo); };
    // Sets d0 at steps 0 and 2. The shifted keys then select steps 2 to 5 on d0 and d1.
    editor.keys({K::One, K::Right, K::Right, K::One});
    editor.keys({K::Right, K::Right, K::Right, K::Down}, true);
    // The first key gives 3 over the selection. Steps 6 and 7 are then held as two separate edits,
    // so two undos release both and one redo holds step 6 again.
    editor.keys({K::One, K::Right, K::Star, K::Right, K::Star});
    undo();
    undo();
    redo();
    // Step 6 shows 3 from step 5; clearing d1 releases it as 1. Six presses of Down then go from
    // d1 to d0 of page 1, and the later Up returns to d6 of page 0.
    editor.keys({K::Left, K::Zero, K::Down, K::Down, K::Down, K::Down, K::Down, K::Down, K::Home,
                 K::Space, K::End, K::One, K::Up, K::One});
    undo();
    redo();

    // Starts from zeros, so a cell touched by mistake anywhere fails the comparison. The 64 at
    // step 255 is d6, set after Up crossed back to page 0.
    StepTable expected{};
    expected[0][0] = 1;
    for (int step = 2; step <= 5; ++step)
        expected[0][step] = 3;
    expected[0][6] = 1;
    expected[0][255] = 64;
    expected[1][0] = 1;
    expected[1][255] = 1;
    EXPECT_EQ(editor.rules.pattern().cells(), expected);
}

TEST(PatternEditorRules, ValueTypedIntoTheGridIsOneFieldAndOneUndoStep)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    struct Case {
        const char* typed;
        bool changes;
        std::uint8_t cell; ///< at (page 3, step 7) after typing
    };
    // The rows type into the same cell in turn. 300 keeps its low 8 bits, 300 - 256 = 44. An empty
    // text or the value already there changes nothing, and typeCell returns false.
    const Case cases[] = {
        {"5", true, 5},       {"*", true, kHoldMarker},
        {"300", true, 44},                       // low 8 bits, as a sheet reads them
        {"12\t99", true, 12},                    // the first field only
        {"", false, 12},      {"12", false, 12}, // the same value again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor.rules.typeCell(3, 7, c.typed), c.changes) << c.typed;
        EXPECT_EQ(editor.rules.pattern().cell(3, 7), c.cell) << c.typed;
        EXPECT_EQ(editor.view.cursor, (PatternCursor{3, 0, 7}));
    }
    EXPECT_EQ(editor.rules.pattern().cell(4, 7), 0); // the second field went nowhere
    // One undo goes from 12 back to 44: the two entries that changed nothing left no undo step.
    editor.rules.run(PatternCommand::Undo);
    EXPECT_EQ(editor.rules.pattern().cell(3, 7), 44);
    // Pages run from 0 to 15, so page 16 is refused rather than written.
    EXPECT_FALSE(editor.rules.typeCell(16, 0, "1"));
}

/// One key of a sequence written as the tests type them ("shift+Right",
/// "ctrl+z", "asterisk"), given to the rules as a window would.
void press(Editor& editor, const std::string& name)
{
    // rfind with position 0 looks at the start alone, so it tests for the prefix. The key's name
    // then begins after its 6 characters.
    const bool shift = name.rfind("shift+", 0) == 0;
    const std::string key = shift ? name.substr(6) : name;
    static const std::map<std::string, PatternKey> keys = {
        {"Left", K::Left},   {"Right", K::Right},  {"Up", K::Up}, {"Down", K::Down},
        {"Home", K::Home},   {"End", K::End},      {"1", K::One}, {"0", K::Zero},
        {"space", K::Space}, {"asterisk", K::Star}};
    static const std::map<std::string, PatternCommand> commands = {
        {"ctrl+z", PatternCommand::Undo},  {"ctrl+y", PatternCommand::Redo},
        {"ctrl+c", PatternCommand::Copy},  {"ctrl+x", PatternCommand::Cut},
        {"ctrl+v", PatternCommand::Paste}, {"ctrl+a", PatternCommand::SelectAll}};
    // Names of keys are tried first, then commands, for which Shift has no effect. An unknown name
    // fails the test but lets the sequence go on.
    if (const auto found = keys.find(key); found != keys.end())
        editor.rules.keyPressed(found->second, shift);
    else if (const auto command = commands.find(key); command != commands.end())
        editor.rules.run(command->second);
    else
        ADD_FAILURE() << "no such key in the sequence: " << name;
}

// The sequence both windows' real-window tests type; what it must save.
TEST(PatternEditorRules, SharedKeySequenceSavesTheExpectedSheet)
{
    // The keys come from a data file, separated by white space. The result is compared byte for
    // byte with the expected sheet, so separators and line ends count too.
    TempDir dir;
    Editor editor;
    editor.rules.start(std::nullopt);
    std::istringstream sequence(readBytes(test::dataDir() / "editor" / "keys.txt"));
    for (std::string key; sequence >> key;)
        press(editor, key);
    // The pattern is new and has no path, so saving asks the dialog, which must have its answer
    // ready beforehand.
    editor.view.saveChoice = (dir / "motif.txt").string();
    editor.rules.run(PatternCommand::Save);
    EXPECT_EQ(readBytes(dir / "motif.txt"),
              readBytes(test::dataDir() / "editor" / "keys-expected.txt"));
}

TEST(PatternEditorRules, CaptionMarkUndoAndMenus)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    EXPECT_EQ(editor.view.caption, "Éditeur de motifs - Sans titre");
    EXPECT_FALSE(editor.view.enabled.at(PatternCommand::Undo));
    EXPECT_FALSE(editor.view.enabled.at(PatternCommand::Redo));
    EXPECT_FALSE(editor.view.enabled.at(PatternCommand::Copy));

    // Two edits with a move between them make two undo steps; moving the cursor adds none.
    editor.keys({K::One, K::Right, K::One});
    EXPECT_EQ(editor.view.caption, "Éditeur de motifs - Sans titre *");
    EXPECT_TRUE(editor.view.enabled.at(PatternCommand::Undo));
    editor.rules.run(PatternCommand::Undo);
    editor.rules.run(PatternCommand::Undo);
    // Undoing back to the starting point takes the mark away, so the star follows the state of the
    // cells and not the number of edits.
    EXPECT_EQ(editor.view.caption, "Éditeur de motifs - Sans titre");
    EXPECT_FALSE(editor.view.enabled.at(PatternCommand::Undo));
    EXPECT_TRUE(editor.view.enabled.at(PatternCommand::Redo));
    // One redo brings back the first edit alone: step 0 is set and step 1 is still clear.
    editor.rules.run(PatternCommand::Redo);
    EXPECT_EQ(editor.rules.pattern().cell(0, 0), 1);
    EXPECT_EQ(editor.rules.pattern().cell(0, 1), 0);

    editor.keys({K::Right}, true);
    EXPECT_TRUE(editor.view.enabled.at(PatternCommand::Copy));
    editor.host.idle = false;
    // The host has changed on its own, so the rules are told to look again; the convert command
    // then follows canConvert().
    editor.rules.conversionStateChanged();
    EXPECT_FALSE(editor.view.enabled.at(PatternCommand::SaveAndConvert));
}

TEST(PatternEditorRules, HelpMenuOpensTheUserGuideAndEditsNothing)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    // Opening the guide must leave the caption without a mark and nothing to undo.
    editor.rules.run(PatternCommand::UserGuide);
    EXPECT_EQ(editor.view.guidesOpened, 1);
    EXPECT_EQ(editor.view.caption, "Éditeur de motifs - Sans titre");
    EXPECT_FALSE(editor.view.enabled.at(PatternCommand::Undo));
}

TEST(PatternEditorRules, ClipboardTextAndOperations)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    // What the operations' forms are given, by key.
    const auto answer = [&](const char* name,
                            std::vector<std::pair<const char*, const char*>> typed) {
        const OperationForm& form = *findOperationForm(name);
        // The fill runs later, when the command opens its form, so the typed values are copied
        // into it. The form is referred to in place and must still exist then.
        editor.view.formFills.push_back([&form, typed](std::vector<std::string>& values, auto&) {
            for (const auto& [key, value] : typed)
                values.at(static_cast<std::size_t>(fieldIndex(form, key))) = value;
        });
    };
    answer("clock", {{"period", "4"}, {"high", "2"}, {"phase", "0"}});
    // With a period of 4 and 2 steps high, steps 0 and 1 are set and 2 and 3 are clear. Step 253
    // is 1 past a multiple of 4, so it is high.
    editor.rules.run(PatternCommand::Clock); // no selection: the cursor's line, every step
    EXPECT_EQ(editor.rules.pattern().cell(0, 0), 1);
    EXPECT_EQ(editor.rules.pattern().cell(0, 2), 0);
    EXPECT_EQ(editor.rules.pattern().cell(0, 253), 1);

    // Three steps right and seven lines down end on d0 of page 1. Across pages the selection is
    // steps 0 to 3 of pages 0 and 1.
    editor.keys({K::Right, K::Right, K::Right, K::Down, K::Down, K::Down, K::Down, K::Down, K::Down,
                 K::Down},
                true);
    editor.rules.run(PatternCommand::Copy);
    // One row for each step and one column for each page: the clock's 1, 1, 0, 0 comes first and
    // the empty page 1 second.
    EXPECT_EQ(editor.view.clipboard, "1\t0\r\n1\t0\r\n0\t0\r\n0\t0\r\n");
    // The cursor is on page 1, so the copied block starts there at step 255. Its first row fits
    // and the other three fall past the end.
    editor.keys({K::End});
    editor.rules.run(PatternCommand::Paste);
    EXPECT_EQ(editor.rules.pattern().cell(1, 255), 1) << "pasted at the cursor, cut at the end";

    // Pasting from page 1, step 0 puts 5 there and the star, as a hold, in the next column, page
    // 2.
    editor.view.clipboard = "5\t*\n";
    editor.keys({K::Home});
    editor.rules.run(PatternCommand::Paste);
    EXPECT_EQ(editor.rules.pattern().cell(1, 0), 5);
    EXPECT_TRUE(editor.rules.pattern().held(2, 0));

    answer("counter", {{"start", "1"}});
    editor.keys({K::Right, K::Right, K::Up}, true);
    editor.rules.run(PatternCommand::Counter); // over both pages of the selection
    // The mask keeps the two lowest lines, where a count started at 1 reads 1, 2 and 3 over the
    // three selected steps.
    EXPECT_EQ(editor.rules.pattern().shown(1, 0) & 0x03, 1);
    EXPECT_EQ(editor.rules.pattern().shown(1, 1) & 0x03, 2);
    EXPECT_EQ(editor.rules.pattern().shown(1, 2) & 0x03, 3);
}

TEST(PatternEditorRules, SavingFirstThroughTheDialogThenInPlace)
{
    TempDir dir;
    Editor editor;
    editor.rules.start(std::nullopt);
    editor.keys({K::One});
    const std::string sheet = (dir / "motif.txt").string();
    editor.view.saveChoice = sheet;
    editor.rules.run(PatternCommand::Save);
    // A pattern without a path suggests its caption's name with the extension of a sheet.
    EXPECT_EQ(editor.view.suggestions, std::vector<std::string>{"Sans titre.txt"});
    EXPECT_EQ(editor.view.caption, "Éditeur de motifs - motif.txt");
    EXPECT_EQ(readBytes(sheet).substr(0, 14), "Page 0\tPage 1\t");

    // Changes the pattern again so that the second save has something new to write, which is then
    // looked for in the file.
    editor.keys({K::Right, K::One});
    editor.rules.run(PatternCommand::Save);
    EXPECT_EQ(editor.view.suggestions.size(), 1u) << "saved in place the second time";
    // The pattern searched for is the whole row of step 0, 16 columns, followed by the 1 that
    // begins the row of step 1.
    EXPECT_NE(readBytes(sheet).find("\r\n1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n1\t"),
              std::string::npos);

    // Never over an image, never over the sheet being converted.
    editor.keys({K::Zero});
    writeBytes(dir / "motif.BIN", "image");
    editor.view.saveChoice = (dir / "motif.BIN").string();
    editor.rules.run(PatternCommand::SaveAs);
    // The host now reports this sheet as being read, so saving in place must be refused as well.
    editor.host.reading = sheet;
    editor.rules.run(PatternCommand::Save);
    // One error for each refused save. The image keeps its bytes and the pattern stays modified,
    // so the user's change can still be saved elsewhere.
    ASSERT_EQ(editor.view.errors.size(), 2u);
    EXPECT_EQ(readBytes(dir / "motif.BIN"), "image");
    EXPECT_TRUE(editor.rules.modified());

    editor.host.reading.reset();
    // With the conversion over, the same change is saved first and the sheet is then handed to the
    // host, which leaves nothing unsaved.
    editor.rules.run(PatternCommand::SaveAndConvert);
    EXPECT_EQ(editor.host.converted, std::vector<std::string>{sheet});
    EXPECT_FALSE(editor.rules.modified());
}

TEST(PatternEditorRules, UnsavedChangesAreAskedFor)
{
    TempDir dir;
    struct Case {
        SaveAnswer answer;
        std::optional<std::string> saveChoice;
        bool closes;
        bool saved;
    };
    const std::string sheet = (dir / "a.txt").string();
    // The rows share one path and their order matters: the first three must leave no file, and the
    // last creates it. Yes followed by a cancelled save dialog counts as not closing.
    const Case cases[] = {
        {SaveAnswer::Cancel, {}, false, false},
        {SaveAnswer::No, {}, true, false},
        {SaveAnswer::Yes, {}, false, false}, // the save dialog cancelled
        {SaveAnswer::Yes, sheet, true, true},
    };
    for (const Case& c : cases) {
        Editor editor;
        editor.rules.start(std::nullopt);
        // An untouched pattern closes without a question, whatever the view would answer.
        EXPECT_TRUE(editor.rules.closeRequested()) << "nothing to lose: nothing asked";
        EXPECT_TRUE(editor.view.questions.empty());
        editor.keys({K::One});
        editor.view.answer = c.answer;
        editor.view.saveChoice = c.saveChoice;
        EXPECT_EQ(editor.rules.closeRequested(), c.closes);
        // Exactly one question, even when Yes goes on to the save dialog.
        EXPECT_EQ(editor.view.questions,
                  std::vector<std::string>{"Enregistrer les modifications de « Sans titre » ?"});
        EXPECT_EQ(std::filesystem::exists(sheet), c.saved);
    }

    // A new pattern asks too, and Cancel keeps the cells.
    Editor editor;
    editor.rules.start(std::nullopt);
    editor.keys({K::One});
    editor.view.answer = SaveAnswer::Cancel;
    // New goes through the same question as closing: Cancel keeps the cell just set, and No then
    // gives an empty pattern.
    editor.rules.run(PatternCommand::New);
    EXPECT_EQ(editor.rules.pattern().cell(0, 0), 1);
    editor.view.answer = SaveAnswer::No;
    editor.rules.run(PatternCommand::New);
    EXPECT_EQ(editor.rules.pattern().cell(0, 0), 0);
}

TEST(PatternEditorRules, FindingsLeaveAsTheirCellsAreEdited)
{
    TempDir dir;
    const auto sheet = dir / "seq.txt";
    // After the header, "abc" is no number at page 0, step 0, and 300 is too large for a byte at
    // page 1, step 1. This gives at least two findings on different cells.
    writeBytes(sheet, "h\r\nabc\t5\r\n3\t300\r\n");
    Editor editor;
    editor.rules.start(sheet.string());
    EXPECT_EQ(editor.view.caption, "Éditeur de motifs - seq.txt");
    EXPECT_FALSE(editor.view.note.empty());
    const std::size_t opened = editor.view.findings.size();
    ASSERT_GE(opened, 2u);
    // Counts the findings that name one cell, so the test does not depend on their number or order
    // elsewhere.
    const auto names = [](const std::vector<Finding>& findings, int page, int step) {
        return std::count_if(findings.begin(), findings.end(), [&](const Finding& finding) {
            return finding.page == page && finding.step == step;
        });
    };
    ASSERT_GT(names(editor.view.findings, 0, 0), 0);
    editor.keys({K::One});
    EXPECT_EQ(names(editor.view.findings, 0, 0), 0);
    // Editing page 0, step 0 removes its own findings. Undoing the edit must bring the number back
    // to what it was on opening.
    EXPECT_LT(editor.view.findings.size(), opened);
    editor.rules.run(PatternCommand::Undo);
    EXPECT_EQ(editor.view.findings.size(), opened) << "undone, the cell is as the finding names it";

    // Saved, the sheet is in its plain form: its findings are gone with the note.
    editor.keys({K::One});
    // The pattern came from a file, so this saves in place and needs no answer from the dialog.
    editor.rules.run(PatternCommand::Save);
    EXPECT_TRUE(editor.view.findings.empty());
    EXPECT_TRUE(editor.view.note.empty());

    // A sheet that cannot be opened leaves a new pattern and says why.
    Editor missing;
    missing.rules.start((dir / "none.txt").string());
    EXPECT_EQ(missing.view.caption, "Éditeur de motifs - Sans titre");
    ASSERT_EQ(missing.view.errors.size(), 1u);
}

TEST(PatternEditorRules, TheGridGoesCellByCellAndEditsWholeCells)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    PatternEditorRules& rules = editor.rules;
    // Passes each key as pressed in the grid, where pages run across and steps run down, unlike
    // the diagram.
    const auto grid = [&](PatternKey key, bool shift = false) {
        rules.keyPressed(key, shift, PatternArea::Grid);
    };
    grid(K::Right);
    grid(K::Down);
    EXPECT_EQ(rules.cursor(), (PatternCursor{1, 0, 1}))
        << "Right the next page, Down the next step";
    grid(K::One);
    EXPECT_EQ(rules.pattern().cell(1, 1), 127) << "the whole cell";
    grid(K::Down, true);
    grid(K::Right, true);
    EXPECT_EQ(rules.selection(), std::optional(CellRange::wholeSteps(1, 2, 1, 2)));
    // Each cell is switched by its own value: the one at 127 goes to 0 while an empty one goes to
    // 127. The selection is not brought to one common level.
    grid(K::Space);
    EXPECT_EQ(rules.pattern().cell(1, 1), 0);
    EXPECT_EQ(rules.pattern().cell(2, 2), 127);
    grid(K::Delete);
    EXPECT_EQ(rules.pattern().cell(2, 2), 0);

    // A selection of lines made in the diagram edits only those lines from the grid.
    rules.click({4, 2, 0}, false);
    // A shifted click extends from the first one to lines d2 and d3, steps 0 and 1. From the grid,
    // the key then sets 4 + 8 = 12 and not the whole cell.
    rules.click({4, 3, 1}, true);
    grid(K::One);
    EXPECT_EQ(rules.pattern().cell(4, 0), 12);
    rules.selectPage(5, false);
    // Selecting with true extends from page 5 to page 7 over the 256 steps. Selecting a step does
    // the same across the 16 pages.
    rules.selectPage(7, true);
    EXPECT_EQ(rules.selection(), std::optional(CellRange::wholeSteps(5, 7, 0, 255)));
    rules.selectStep(9, false);
    EXPECT_EQ(rules.selection(), std::optional(CellRange::wholeSteps(0, 15, 9, 9)));
    rules.click({3, 0, 4}, false, PatternArea::Grid);
    // In the grid a drag selects cells; in the diagram a plain drag draws.
    rules.drag({3, 0, 6}, PatternArea::Grid);
    EXPECT_EQ(rules.selection(), std::optional(CellRange::wholeSteps(3, 3, 4, 6)));
    rules.run(PatternCommand::SelectAll);
    EXPECT_EQ(rules.cursor(), (PatternCursor{3, 0, 6})) << "nothing scrolls away";
}

TEST(PatternEditorRules, ADragDrawsTheOppositeLevelAsOneUndoStep)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    PatternEditorRules& rules = editor.rules;
    // The level to draw is settled by the cell pressed: it is low here, so the drag draws high.
    // Nothing changes until the pointer moves.
    rules.click({0, 2, 10}, false);
    EXPECT_FALSE(rules.pattern().modified()) << "a click alone draws nothing";
    rules.drag({0, 2, 12});
    rules.drag({0, 5, 14}); // off the line: it still draws the pressed one
    // Coming back to step 8 adds the steps on the left and keeps those already drawn on the right,
    // so steps 8 to 14 end high.
    rules.drag({0, 2, 8});
    // Ends the stroke. The moves since the press count as one edit, and the next press chooses its
    // level afresh.
    rules.release();
    for (int step = 0; step < 20; ++step)
        EXPECT_EQ(rules.pattern().bit(0, 2, step), step >= 8 && step <= 14) << step;
    EXPECT_EQ(rules.cursor(), (PatternCursor{0, 2, 8}));
    EXPECT_FALSE(rules.selection());

    // Pressed on a high step, it draws low.
    rules.click({0, 2, 12}, false);
    rules.drag({0, 2, 13});
    rules.release();
    EXPECT_FALSE(rules.pattern().bit(0, 2, 12));
    EXPECT_FALSE(rules.pattern().bit(0, 2, 13));
    EXPECT_TRUE(rules.pattern().bit(0, 2, 14));
    // Two strokes were drawn, so two undos give back the pattern as it started.
    rules.run(PatternCommand::Undo);
    rules.run(PatternCommand::Undo);
    EXPECT_FALSE(rules.pattern().modified()) << "each drag one undo step";

    // With Shift a drag selects, from the cursor.
    rules.click({0, 1, 3}, false);
    rules.release();
    // The first click leaves the cursor on d1, step 3. The shifted one anchors there, and the drag
    // stretches the range to d4, step 9, without drawing.
    rules.click({0, 4, 5}, true);
    rules.drag({0, 4, 9});
    EXPECT_EQ(rules.selection(), std::optional(CellRange{0, 0, 1, 4, 3, 9}));
    EXPECT_FALSE(rules.pattern().modified());
}

TEST(PatternEditorRules, AHoldChainIsToldAtTheEditThatMakesIt)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    editor.keys({K::One, K::Right, K::Star});
    EXPECT_TRUE(editor.view.findings.empty()) << "one hold after a value holds it";
    // Step 1 is held after a value, which is allowed. Holding step 2 as well makes a hold follow a
    // hold, and this is reported at once.
    editor.keys({K::Right, K::Star});
    ASSERT_EQ(editor.view.findings.size(), 1u);
    const Finding& chain = editor.view.findings[0];
    EXPECT_EQ(chain.code, "hold-after-hold");
    EXPECT_EQ(std::pair(chain.page, chain.step), std::pair(0, 2));
    EXPECT_EQ(chain.line, 4) << "where the saved sheet has it";
    EXPECT_EQ(editor.view.status.result, "un maintien après un maintien écrit 255 : page 0, pas 2");
    EXPECT_EQ(editor.rules.findings().listed.size(), 1u);

    // Chosen in the list, it puts the cursor on its cell.
    editor.keys({K::Home});
    // Home moves the cursor away first, so its return to step 2 can only come from choosing the
    // finding.
    editor.rules.chooseFinding(0);
    EXPECT_EQ(editor.view.cursor, (PatternCursor{0, 0, 2}));

    editor.rules.run(PatternCommand::Undo);
    EXPECT_TRUE(editor.view.findings.empty());
    // Step 1 is still held after the undo. Holding step 0 is a finding by itself and turns step 1
    // into a second one.
    editor.keys({K::Home, K::Star});
    ASSERT_EQ(editor.view.findings.size(), 2u);
    EXPECT_EQ(editor.view.findings[0].code, "hold-at-step-0");
    EXPECT_EQ(editor.view.findings[1].code, "hold-after-hold") << "step 1 now follows a hold";
}

TEST(PatternEditorRules, HoldingARangeNeverGives255Unannounced)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    // Step 0 holds the value 1, and the selection runs from step 1 to step 255.
    editor.keys({K::One, K::Right});
    editor.keys({K::End}, true);
    editor.rules.run(PatternCommand::HoldOn);
    const Pattern& held = editor.rules.pattern();
    // Each step must still show 1, and its image byte must not be 255, which a hold after a hold
    // would write.
    for (int step = 1; step < kSteps; ++step) {
        ASSERT_EQ(held.shown(0, step), 1) << step;
        ASSERT_NE(held.byte(0, step), 255) << step;
    }
    EXPECT_TRUE(editor.view.findings.empty());
    // Holds and values alternate over steps 1 to 255: the 128 odd steps are held and the 127 even
    // ones are written as values.
    EXPECT_EQ(
        editor.view.status.result,
        "128 pas maintenus, 127 écrits en valeur : un maintien après un maintien écrirait 255");
    // Toggling the same range releases the holds. Step 1 keeps the 1 it showed, now as a value.
    editor.rules.run(PatternCommand::ToggleHold);
    EXPECT_EQ(editor.view.status.result, "");
    EXPECT_EQ(held.cell(0, 1), 1);
    EXPECT_FALSE(held.held(0, 1));
}

TEST(PatternEditorRules, TheStatusLineTellsWhatAnEditDidBesides)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    // The cursor is on the last step, so one of the three pasted rows fits and two are counted as
    // outside the page.
    editor.keys({K::End});
    editor.view.clipboard = "1\t2\r\n3\t4\r\n5\t6\r\n";
    editor.rules.run(PatternCommand::Paste);
    EXPECT_EQ(editor.view.status.result, "1 pas collé, 2 hors de la page");
    editor.keys({K::Home});
    editor.rules.run(PatternCommand::Paste);
    EXPECT_EQ(editor.view.status.result, "3 pas collés");

    // A value written over held steps releases them, and says so.
    editor.keys({K::Right, K::Star, K::Right, K::Right, K::Star});
    editor.keys({K::Home});
    editor.keys({K::End}, true);
    editor.rules.run(PatternCommand::SetZero);
    EXPECT_EQ(editor.view.status.result, "2 maintiens relâchés");
    EXPECT_EQ(editor.view.status.selection, "Sélection : 256 pas × 1 ligne de la page 0");

    // Step 3 was held and showed the 5 of step 2. With d0 cleared it is 4, so d2 reads 1 there.
    editor.rules.pointerOver(PatternCursor{0, 2, 3});
    EXPECT_EQ(editor.view.status.pointer,
              "d2 = 1, valeur 4, t = 3 µs à 1 µs le pas ; page 0, pas 3 : adresse 6 (0x006), "
              "octet 4 (0x04), bits 0000 0100");
    editor.rules.pointerOver(std::nullopt);
    EXPECT_EQ(editor.view.status.pointer, "");
}

// The cell under the pointer is told at the editor's own step time, read as
// the Chronogramme's field reads it; the line follows the field as it is typed.
TEST(PatternEditorRules, ThePointersTimeFollowsTheStepTimeField)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    editor.rules.pointerOver(PatternCursor{0, 0, 3});
    // Takes the text between ", t = " and " ;" in the status line, and "none" when no time is
    // told. The 6 is the length of the opening mark.
    const auto timeShown = [&]() -> std::string {
        const std::string& pointer = editor.view.status.pointer;
        const std::size_t from = pointer.find(", t = ");
        if (from == std::string::npos)
            return "none";
        return pointer.substr(from + 6, pointer.find(" ;") - from - 6);
    };
    // No step time has been set yet, so this is the editor's default: step 3 at 1 µs.
    EXPECT_EQ(timeShown(), "3 µs à 1 µs le pas");
    const struct {
        const char* field;
        bool readable;
        const char* time;
    } cases[] = {
        {"250 ns", true, "750 ns à 250 ns le pas"},
        {" 2,5 ms ", true, "7,5 ms à 2,5 ms le pas"},
        {"1us", true, "3 µs à 1 µs le pas"},
        {"", true, "none"},
        {"abc", false, "none"},
        {"0 ns", false, "none"},
    };
    // The pointer does not move between rows, so each new time shows that setStepTime refreshes
    // the line. Step 3 gives 3 × 250 ns = 750 ns.
    for (const auto& c : cases) {
        EXPECT_EQ(editor.rules.setStepTime(c.field), c.readable) << c.field;
        // An empty field counts as readable though it gives no time, while "abc" and "0 ns" are
        // refused. Without a time the rest of the line is still told.
        EXPECT_EQ(editor.rules.stepTimeReadable(), c.readable) << c.field;
        EXPECT_EQ(timeShown(), c.time) << c.field;
        EXPECT_EQ(editor.view.status.pointer.find("d0 = 0, valeur 0"), 0u) << c.field;
    }
    // Off the cells nothing is told, whatever the step time.
    editor.rules.pointerOver(std::nullopt);
    editor.rules.setStepTime("5 ns");
    EXPECT_EQ(editor.view.status.pointer, "");
    // Step 255 at 5 ns is 1275 ns, written in the larger unit with a decimal comma. The time set
    // while the pointer was away is used.
    editor.rules.pointerOver(PatternCursor{1, 0, 255});
    EXPECT_EQ(timeShown(), "1,275 µs à 5 ns le pas");
}

TEST(PatternEditorRules, DumpIsSavedAsANewSheetBesideIt)
{
    TempDir dir;
    const auto dump = dir / "chip.bin";
    // A full image of 4096 equal bytes, so any cell read from it must be 1.
    writeBytes(dump, std::string(4096, '\x01'));
    Editor editor;
    editor.rules.start(dump.string());
    EXPECT_EQ(editor.rules.pattern().cell(7, 9), 1);
    EXPECT_NE(editor.view.note.find("redonne chaque octet"), std::string::npos);
    // Saving must not write a sheet over the dump, so it asks for a name and suggests the dump's
    // own with the extension txt. No choice is set, so the dialog is cancelled.
    editor.rules.run(PatternCommand::Save);
    ASSERT_EQ(editor.view.suggestions.size(), 1u);
    EXPECT_EQ(editor.view.suggestions[0], (dir / "chip.txt").string());
}

TEST(PatternEditorRules, TheContextMenuActsOnWhatIsUnderThePointer)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    PatternEditorRules& rules = editor.rules;
    // Reduces the menu to its commands, so the checks do not depend on labels or order.
    const auto commands = [](const std::vector<const PatternMenuItem*>& items) {
        std::vector<PatternCommand> shown;
        for (const PatternMenuItem* item : items)
            shown.push_back(item->command);
        return shown;
    };
    // With no selection and no edit yet, Copy and Undo would do nothing and are left out of the
    // menu instead of being shown disabled.
    const std::vector<PatternCommand> onOneCell =
        commands(rules.contextMenu(PatternCursor{2, 1, 7}, PatternArea::Diagram));
    EXPECT_EQ(rules.cursor(), (PatternCursor{2, 1, 7}))
        << "outside the selection: the cursor goes there";
    EXPECT_EQ(std::count(onOneCell.begin(), onOneCell.end(), PatternCommand::Copy), 0)
        << "nothing selected to copy";
    EXPECT_EQ(std::count(onOneCell.begin(), onOneCell.end(), PatternCommand::Undo), 0);
    EXPECT_EQ(std::count(onOneCell.begin(), onOneCell.end(), PatternCommand::SetOne), 1);
    EXPECT_FALSE(rules.pattern().modified());

    rules.selectPage(4, false);
    // The pointer is inside the selected page, so the selection is kept and Copy is offered for
    // it.
    const std::vector<PatternCommand> onSelection =
        commands(rules.contextMenu(PatternCursor{4, 0, 30}, PatternArea::Grid));
    EXPECT_EQ(rules.selection(), std::optional(CellRange::wholeSteps(4, 4, 0, 255))) << "kept";
    EXPECT_EQ(std::count(onSelection.begin(), onSelection.end(), PatternCommand::Copy), 1);
}

TEST(PatternEditorRules, F1ListsEveryKeyBoundAndEveryShortcut)
{
    const std::string list = patternEditorShortcutsText();
    // Goes through the binding table itself, so a key added there without a line in the help text
    // fails here.
    for (const PatternKeyBinding& binding : patternKeyBindings())
        EXPECT_NE(list.find(std::string(binding.key) + " : "), std::string::npos) << binding.key;
    for (const PatternMenu& menu : patternEditorMenus()) {
        for (const PatternMenuItem& item : menu.items) {
            // An item without a shortcut has an empty text there, which would match the bare
            // separator and prove nothing.
            if (*item.shortcut != '\0') {
                EXPECT_NE(list.find(std::string(item.shortcut) + " : "), std::string::npos)
                    << item.shortcut;
            }
        }
    }
    EXPECT_NE(list.find("Ctrl+0 : Ajuster"), std::string::npos);
    EXPECT_NE(list.find("Glisser sur une ligne"), std::string::npos);
    EXPECT_EQ(list.find('&'), std::string::npos) << "no mnemonic marks";
    const std::string chronogramme = chronogrammeShortcutsText();
    for (const DiagramKeyBinding& binding : diagramKeyBindings())
        EXPECT_NE(chronogramme.find(std::string(binding.key) + " : "), std::string::npos)
            << binding.key;
}

TEST(PatternEditorRules, MenusOfTheEditor)
{
    const std::span<const PatternMenu> menus = patternEditorMenus();
    ASSERT_EQ(menus.size(), 4u);
    EXPECT_STREQ(menus[0].title, "&Feuille");
    EXPECT_STREQ(menus[1].title, "&Édition");
    EXPECT_STREQ(menus[2].title, "Affic&hage");
    EXPECT_STREQ(menus[2].items[0].shortcut, "Ctrl+0") << "0 sets a bit: fitting takes another key";
    EXPECT_STREQ(menus[3].title, "&Aide");
    ASSERT_EQ(menus[3].items.size(), 2u);
    EXPECT_EQ(menus[3].items[0].command, PatternCommand::UserGuide);
    EXPECT_EQ(menus[3].items[1].command, PatternCommand::Shortcuts);
    EXPECT_STREQ(menus[3].items[0].text, "&Guide de l'utilisateur");
    // Joins each label to its shortcut with a space, so items without a shortcut end with that
    // space in the expected list.
    std::vector<std::string> sheetItems;
    for (const PatternMenuItem& item : menus[0].items)
        sheetItems.push_back(std::string(item.text) + " " + item.shortcut);
    EXPECT_EQ(sheetItems,
              (std::vector<std::string>{
                  "&Nouvelle Ctrl+N", "&Ouvrir… Ctrl+O", "&Importer une capture (VCD)… ",
                  "&Enregistrer Ctrl+S", "Enregistrer &sous… Ctrl+Shift+S",
                  "Enregistrer et &transformer Ctrl+T", "Appliquer une &recette… ",
                  "Enre&gistrer la recette… ", "&Fermer Ctrl+W"}));
    // Indexed by shortcut to check that the usual ones exist. Items without one share the empty
    // key, which is not looked up.
    std::map<std::string, std::string> editShortcuts;
    for (const PatternMenuItem& item : menus[1].items)
        editShortcuts[item.shortcut] = item.text;
    for (const char* shortcut : {"Ctrl+Z", "Ctrl+Y", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A"})
        EXPECT_TRUE(editShortcuts.count(shortcut)) << shortcut;
}

TEST(PatternEditorRules, ImportCaptureOpensItAsANewUnsavedPattern)
{
    TempDir dir;
    // Declares a two-bit bus and a one-bit strobe, with changes at 0, 1 and 2 µs. The last line
    // gives a time alone.
    writeBytes(dir / "bus.vcd", "$timescale 1 us $end\n$var wire 2 ! bus [1:0] $end\n"
                                "$var wire 1 \" strobe $end\n$enddefinitions $end\n"
                                "#0 b11 ! 0\"\n#1 b01 ! 1\"\n#2 b10 ! 0\"\n#3\n");
    Editor editor;
    editor.rules.start(std::nullopt);
    editor.view.captureChoice = (dir / "bus.vcd").string();
    // One entry for each opening of the form. The first two are refused and make it open again;
    // the third changes only the map and is accepted.
    editor.view.captureFills = {
        [](CaptureForm& form) { form.stepTime = "soon"; }, // refused
        [](CaptureForm& form) {
            form.stepTime = "1us";
            form.map = "nosuch=0.d0";
        }, // refused
        [](CaptureForm& form) { form.map = "bus=2.d0-d1,strobe=3.d6"; },
    };
    editor.rules.run(PatternCommand::ImportCapture);

    ASSERT_EQ(editor.view.shownForms.size(), 3u);
    const CaptureForm& first = editor.view.shownForms[0];
    EXPECT_EQ(first.signalNames, (std::vector<std::string>{"bus [2 bits]", "strobe"}));
    EXPECT_EQ(first.stepTime, "1 µs");
    EXPECT_EQ(first.start, "0");
    // The second form was refused for its map, yet the step time typed with it is still there when
    // the form opens again.
    EXPECT_EQ(editor.view.shownForms[2].stepTime, "1us"); // what was typed stays
    ASSERT_EQ(editor.view.errors.size(), 2u);
    EXPECT_EQ(editor.view.errors[0], "Durée d'un pas : « soon » n'est pas une durée comme 250 ns, "
                                     "1 µs ou 2,5 ms (s, ms, µs, ns, ps, fs).");
    EXPECT_EQ(editor.view.errors[1], "Correspondance : la capture n'a pas de signal « nosuch »");

    // The bus goes to d0 and d1 of page 2 and reads 3, 1, 2 over the first steps. The strobe is
    // high at step 1 on d6 of page 3, which is 64.
    const StepTable& cells = editor.rules.pattern().cells();
    EXPECT_EQ(cells[2][0], 3);
    EXPECT_EQ(cells[2][1], 1);
    EXPECT_EQ(cells[2][2], 2);
    EXPECT_EQ(cells[3][1], 64);
    EXPECT_EQ(cells[0][0], 0);
    // The import counts as unsaved work and has no path, so a save cannot go over the capture.
    EXPECT_TRUE(editor.rules.modified());
    EXPECT_TRUE(editor.rules.path().empty());
    EXPECT_EQ(editor.view.caption, "Éditeur de motifs - Sans titre *");
    EXPECT_NE(editor.view.note.find("Capture importée : un pas toutes les 1 µs à partir de 0"),
              std::string::npos)
        << editor.view.note;

    // A damaged capture: an error, and the pattern stays.
    writeBytes(dir / "bad.vcd", "$timescale 1 us $end\n$var wire 1 ! a $end\n#0 1!\n");
    editor.view.captureChoice = (dir / "bad.vcd").string();
    // The imported pattern is unsaved, so No lets the command go on to the damaged file if it asks
    // about it.
    editor.view.answer = SaveAnswer::No;
    editor.rules.run(PatternCommand::ImportCapture);
    ASSERT_EQ(editor.view.errors.size(), 3u);
    EXPECT_EQ(editor.view.errors[2], (dir / "bad.vcd").string() +
                                         ":3 : « #0 » avant $enddefinitions : les déclarations "
                                         "ne sont pas closes");
    EXPECT_EQ(editor.rules.pattern().cells()[2][0], 3);

    // Every reading shows its progress; one cancelled ends the import quietly.
    EXPECT_EQ(editor.view.progressTexts.front(),
              "Lecture de la capture " + (dir / "bus.vcd").string());
    editor.view.captureChoice = (dir / "bus.vcd").string();
    // The reading is now cancelled before its body runs: no form opens, no error is added and the
    // earlier import stays.
    editor.view.cancelWork = true;
    editor.view.shownForms.clear();
    editor.rules.run(PatternCommand::ImportCapture);
    EXPECT_TRUE(editor.view.shownForms.empty());
    EXPECT_EQ(editor.view.errors.size(), 3u);
    EXPECT_EQ(editor.rules.pattern().cells()[2][0], 3);
}

/// Sets @p key of the values a form shows.
void fill(const OperationForm& form, std::vector<std::string>& values, const char* key,
          const char* value)
{
    // at() throws for a position outside the form, so a wrong key stops the test instead of
    // writing elsewhere.
    values.at(static_cast<std::size_t>(fieldIndex(form, key))) = value;
}

TEST(PatternEditorRules, AGeneratorRunsThroughItsFormPreviewedAndRefusedByField)
{
    Editor editor;
    editor.rules.start(std::nullopt);
    const OperationForm& uart = *findOperationForm("uart");
    editor.keys({K::Down, K::Down}); // d2 of page 0
    std::optional<CellRange> previewed;
    // The first entry types 300 steps per bit, which is out of range and refused. The second
    // corrects it and leaves the bytes as typed before.
    editor.view.formFills = {
        [&](std::vector<std::string>& values, const auto& changed) {
            fill(uart, values, "bytes", "0x41");
            fill(uart, values, "steps-per-bit", "300");
            changed(values);
        },
        [&](std::vector<std::string>& values, const auto& changed) {
            fill(uart, values, "steps-per-bit", "2");
            fill(uart, values, "at", "4");
            changed(values);
            // The preview exists only while the form is open, so the range is copied from inside
            // the fill.
            previewed = editor.view.selection;
        },
    };
    editor.rules.run(PatternCommand::GenerateUart);
    ASSERT_EQ(editor.view.shownOperations.size(), 2u);
    EXPECT_EQ(editor.view.shownOperations[0].name, "uart");
    // The form opens on the cursor's page and line.
    const std::vector<std::string>& first = editor.view.shownOperations[0].values;
    EXPECT_EQ(first[static_cast<std::size_t>(fieldIndex(uart, "line"))], "d2");
    EXPECT_EQ(editor.view.errors,
              std::vector<std::string>{"Pas par bit : un nombre de 1 à 256 est attendu."});
    // Reopened with what was typed; the diagram marked idle, frame and idle again.
    EXPECT_EQ(editor.view.shownOperations[1]
                  .values[static_cast<std::size_t>(fieldIndex(uart, "steps-per-bit"))],
              "300");
    // One idle bit, a frame of 10 bits and one idle bit make 12 bits. At 2 steps each from step 4,
    // this covers steps 4 to 27.
    EXPECT_EQ(previewed, (CellRange{0, 0, 2, 2, 4, 4 + 2 * 12 - 1}));
    EXPECT_FALSE(editor.view.selection) << "the preview goes with the form";
    const Pattern& pattern = editor.rules.pattern();
    EXPECT_TRUE(pattern.bit(0, 2, 4) && pattern.bit(0, 2, 5));   // idle
    EXPECT_FALSE(pattern.bit(0, 2, 6) || pattern.bit(0, 2, 7));  // start
    // 0x41 is 0100 0001 in binary and its lowest bit is sent first, so the steps right after the
    // start bit are high.
    EXPECT_TRUE(pattern.bit(0, 2, 8));                           // 0x41's bit 0
    EXPECT_FALSE(pattern.bit(0, 2, 3) || pattern.bit(0, 2, 28)); // outside
    // The refused attempt and the preview left no undo step, so a single undo empties the pattern.
    editor.rules.run(PatternCommand::Undo);
    EXPECT_EQ(editor.rules.pattern().cells(), StepTable{});
}

TEST(PatternEditorRules, ARecipeAppliesAsOneUndoStepOrIsRefusedWithItsLineAndColumn)
{
    TempDir dir;
    writeBytes(dir / "r.txt", "set page=1 lines=d0-d1 value=1\nwalk page=2 lines=d0-d6\n");
    // The first line is valid and the second is not. The period's 0 is at column 14: "clock "
    // takes 6 characters and "period=" another 7.
    writeBytes(dir / "bad.txt", "set page=1\nclock period=0\n");
    Editor editor;
    editor.rules.start(std::nullopt);
    editor.view.recipeChoice = (dir / "bad.txt").string();
    editor.rules.run(PatternCommand::ApplyRecipe);
    ASSERT_EQ(editor.view.errors.size(), 1u);
    EXPECT_NE(editor.view.errors[0].find("bad.txt:2:14 : period : un nombre de 1 à 256"),
              std::string::npos)
        << editor.view.errors[0];
    // Nothing to undo shows that the valid first line was not applied before the second was
    // refused.
    EXPECT_FALSE(editor.rules.pattern().canUndo());

    editor.view.recipeChoice = (dir / "r.txt").string();
    editor.rules.run(PatternCommand::ApplyRecipe);
    // Lines d0 and d1 set to 1 give 3 on page 1. The walk moves one line a step, so step 6 of page
    // 2 has d6 alone, 64.
    EXPECT_EQ(editor.rules.pattern().cell(1, 200), 3);
    EXPECT_EQ(editor.rules.pattern().cell(2, 6), 64);
    EXPECT_EQ(editor.view.status.result, "2 opérations appliquées");
    editor.rules.run(PatternCommand::Undo);
    EXPECT_EQ(editor.rules.pattern().cells(), StepTable{});
}

TEST(PatternEditorRules, TheSavedRecipeReplaysToThePatternShown)
{
    TempDir dir;
    // The sheet opens with a value and a hold on the first row, then 9 and another hold, so the
    // recipe has to start from cells that are not empty.
    writeBytes(dir / "start.txt", "H\n5\t*\n9\n*\n");
    Editor editor;
    editor.rules.start((dir / "start.txt").string());
    const OperationForm& prbs = *findOperationForm("prbs");
    editor.view.formFills = {[&](std::vector<std::string>& values, const auto&) {
        fill(prbs, values, "page", "3");
        fill(prbs, values, "order", "9");
        fill(prbs, values, "steps", "100");
    }};
    editor.rules.run(PatternCommand::GeneratePrbs);
    // Mixes keys, a command, a paste and a generator, so the recipe must describe edits of quite
    // different kinds.
    editor.keys({K::Right, K::One, K::Right, K::Star, K::Space}); // edits without a form
    editor.keys({K::Down, K::Right}, true);
    editor.rules.run(PatternCommand::SetOne);
    editor.view.clipboard = "7\t*\r\n120\t3\r\n";
    editor.rules.run(PatternCommand::Paste);
    editor.rules.run(PatternCommand::Invert);
    editor.rules.run(PatternCommand::Undo); // undone: not in the recipe
    editor.view.recipeChoice = (dir / "saved.txt").string();
    editor.rules.run(PatternCommand::SaveRecipe);
    ASSERT_TRUE(editor.view.errors.empty()) << editor.view.errors[0];

    // Reads the saved text back with the recipe parser. A parse error would leave no steps to
    // compare, so it is ruled out first.
    const ParsedRecipe replayed = parseRecipe(readBytes(dir / "saved.txt"));
    ASSERT_FALSE(replayed.error) << replayed.error->message;
    EXPECT_EQ(replayed.steps.front().form->name, std::string("prbs"));
    // The recipe holds the edits and not the starting cells, so it is replayed on the sheet as
    // first opened and must give the cells now shown.
    const OpenResult start = openPatternFile((dir / "start.txt").string());
    EXPECT_EQ(applyRecipe(start.pattern->cells, replayed.steps), editor.rules.pattern().cells());

    // Never over the sheet it came from.
    editor.view.recipeChoice = (dir / "start.txt").string();
    // No error had been shown before, so the count of one belongs to this refusal. The sheet's
    // bytes are then checked to be unchanged.
    editor.rules.run(PatternCommand::SaveRecipe);
    EXPECT_EQ(editor.view.errors.size(), 1u);
    EXPECT_EQ(readBytes(dir / "start.txt"), "H\n5\t*\n9\n*\n");
}

} // namespace
} // namespace vellaro

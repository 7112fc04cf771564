// SPDX-License-Identifier: MIT
// The main window's behaviour with a recording view: the setting at show and
// close, a conversion from "Ouvrir" or a drop as the window follows it, the
// job's error box, and closing while a job runs.

#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "Configuration.h"
#include "FreshStore.h"
#include "LastFilePath.h"
#include "MainWindowRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#if !defined(_WIN32)
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vellaro {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using settings::testing::ValueType;

// Drives MainWindowRules without a real window. The fixture gives it a RecordingView, which logs
// what is shown as text events, and a QueueDispatcher, which stands for the window's thread. A
// test calls a handler such as Ouvrir1Click, runs the dispatcher until an event or state appears,
// then compares the log, the files in the temporary folder and the stored setting. A job's notices
// reach the view while the dispatcher runs, so a check on its outcome needs a wait first. The path
// behind LastFilePath() and the current folder are shared by the whole process, beyond one
// fixture.
const std::string kConverting = "status Transformation du fichier:";
const std::string kFinished = "status Fin de la transformation du fichier:";

// Members are built in the order declared and destroyed in reverse. The rules come last because
// they keep working with the view and the dispatcher, which must exist before them and outlive
// them.
class MainWindowRulesTest : public ::testing::Test {
protected:
    // The remembered path outlives a fixture, so it is emptied here. Otherwise a sheet converted
    // by one test would be offered or saved in the next.
    MainWindowRulesTest() { LastFilePath().assign({}); }

    /// Runs the window's thread until @p event has been shown.
    bool runUntilSeen(const std::string& event)
    {
        // The result says whether the event was seen, so callers assert on it before reading what
        // should follow from it.
        return dispatcher.runUntil([&] { return view.saw(event); });
    }
    // equivalent() compares the folders themselves and not their spelling, so a temporary path
    // reached through a symbolic link still matches.
    bool inFolder() const { return fs::equivalent(fs::current_path(), folder.path()); }
    // The text form of a path, as dialogs and drops give it to the rules and as the events repeat
    // it.
    std::string file(const std::string& name) const { return utf8(folder / name); }

    settings::testing::FreshStore store;
    test::TempDir folder;
    CurrentFolderKeeper currentFolder; // before the folder goes
    RecordingView view;
    QueueDispatcher dispatcher;
    std::unique_ptr<MainWindowRules> rules = std::make_unique<MainWindowRules>(view, dispatcher);
};

// Builds the stored form of a path: its bytes first, then zeros up to LastFilePathBlock::kSize.
// The copy checks no bound, so the path must not be longer than the block.
std::vector<std::uint8_t> blockWith(const std::string& path)
{
    // Zero filling settles the bytes after the path, which the tests compare too: "C:\x.txt" takes
    // 8 bytes and the rest of the block must be 0.
    std::vector<std::uint8_t> bytes(LastFilePathBlock::kSize, 0);
    std::copy(path.begin(), path.end(), bytes.begin());
    return bytes;
}

// Runs one view and one MainWindowRules through three stored states. An absent value and a good
// one both end with the caption; a value of the wrong type gives the error box alone and leaves
// the path empty.
TEST_F(MainWindowRulesTest, ShowLoadsTheSettingThenSetsTheCaptionUnlessLoadingFails)
{
    // An empty "stored" means no value is written before the show. "shown" is the full list of
    // events in order, so an extra event fails the row as well.
    const struct {
        const char* what;
        std::optional<settings::testing::Value> stored;
        std::vector<std::string> shown;
        std::string path;
    } cases[] = {
        {"first run", std::nullopt, {"caption Vellaro "}, ""},
        {"a saved path",
         settings::testing::Value{"", ValueType::Binary, blockWith("C:\\mes\\seq.txt")},
         {"offer C:\\mes\\seq.txt", "caption Vellaro "},
         "C:\\mes\\seq.txt"},
        {"a string value",
         settings::testing::Value{"", ValueType::String, {'x', 0, 0, 0}},
         {"standard error Type de données incorrect pour 'Configuration'"},
         ""},
    };
    for (const auto& c : cases) {
        // The wrong-type row needs a store that can tell a string from binary data, so it is
        // passed over where types are not kept.
        if (c.stored && c.stored->type != ValueType::Binary &&
            !settings::testing::FreshStore::keepsTypes())
            continue; // a file holds bytes alone, without a type
        // Each row gets its own store, so a value put by the previous row cannot decide this one.
        settings::testing::FreshStore fresh;
        LastFilePath().assign({});
        if (c.stored) {
            ASSERT_TRUE(fresh.putValue(c.stored->type, c.stored->data)) << c.what;
        }
        // The view is shared by the rows: without this, the events of earlier rows would be
        // compared again.
        view.events.clear();
        rules->FormShow();
        EXPECT_EQ(view.events, c.shown) << c.what;
        EXPECT_EQ(LastFilePath().path(), c.path) << c.what;
    }
}

// The path recorded in memory reaches the store at close and without any event. The whole block is
// compared, its zero tail included.
TEST_F(MainWindowRulesTest, CloseSavesTheSetting)
{
    LastFilePath().record("C:\\x.txt");
    EXPECT_TRUE(rules->FormClose());
    EXPECT_TRUE(view.events.empty());
    const auto saved = store.value();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->type, ValueType::Binary);
    EXPECT_EQ(saved->data, blockWith("C:\\x.txt"));
}

TEST_F(MainWindowRulesTest, AFailedSaveKeepsTheWindowOpenOnceThenCloses)
{
    // An empty answer means the value can no longer be written. Otherwise the text says why this
    // system cannot set up the case, and the test is skipped.
    const std::string why = store.makeValueUnwritable();
    if (!why.empty())
        GTEST_SKIP() << why;
    const std::string box =
        "standard error Erreur à la définition des données pour 'Configuration'";
    EXPECT_FALSE(rules->FormClose());
    EXPECT_EQ(view.events, std::vector<std::string>{box});
    EXPECT_EQ(view.editorClosings, 0) << "the editor stays with the window";
    // The second attempt fails to save as well and shows the same box, yet it returns true: a
    // setting that cannot be written holds the window back once and no more.
    EXPECT_TRUE(rules->FormClose());
    EXPECT_EQ(view.events, (std::vector<std::string>{box, box}));
    EXPECT_EQ(view.editorClosings, 1);
}

// No nextChoice is set, so the dialog ends without a path. Nothing may be queued, shown after the
// dialog or changed in the current folder.
TEST_F(MainWindowRulesTest, ACancelledDialogChangesNothing)
{
    const fs::path start = fs::current_path();
    rules->Ouvrir1Click();
    EXPECT_EQ(dispatcher.runPending(), 0u);
    EXPECT_EQ(view.events, std::vector<std::string>{"dialog"});
    EXPECT_EQ(fs::current_path(), start);
}

TEST_F(MainWindowRulesTest, AConversionIsFollowedStepByStepAndEndsIdle)
{
    const std::string sheet = file("seq.txt");
    test::writeBytes(folder / "seq.txt", sheetText(19));
    view.nextChoice = sheet;
    rules->Ouvrir1Click();
    EXPECT_TRUE(inFolder()); // before the job starts, so the trace lands beside the sheet
    ASSERT_TRUE(runUntilSeen(kFinished + sheet));
    ASSERT_TRUE(dispatcher.runUntil([&] { return rules->openEnabled(); }));
    // The bar's reset comes after "open on", so stopping at the enabled state could miss the last
    // event. The result is not asserted because the comparison of the whole list fails in that
    // case.
    dispatcher.runUntil([&] { return view.events.back() == "progress 0 20 0"; });

    // The whole log is compared, so the order counts: the caption and the disabled "Ouvrir" come
    // before the status, and the bar returns to 0 after "Ouvrir" is offered again.
    std::vector<std::string> expected = {"dialog", "caption Vellaro [" + sheet + "]", "open off",
                                         kConverting + sheet};
    for (int position = 0; position <= 20; ++position) // the range, then header and 19 rows
        expected.push_back("progress 0 20 " + std::to_string(position));
    expected.insert(expected.end(), {kFinished + sheet, "open on", "progress 0 20 0"});
    EXPECT_EQ(view.events, expected);

    // The image has its full 4096 bytes although the sheet fills only 19 rows.
    EXPECT_EQ(fs::file_size(folder.path() / "seq.BIN"), 4096u);
    EXPECT_TRUE(fs::exists(folder.path() / "debug.txt"));
    ASSERT_TRUE(rules->lastOutcome().has_value());
    EXPECT_TRUE(rules->lastOutcome()->imageWritten);
    EXPECT_EQ(rules->lastOutcome()->sheetPath, sheet);
}

// A sheet that cannot be opened still goes through the job's end: the finished status, "open on"
// and the bar's reset follow the error. There is no "caption" and no "open off" event.
TEST_F(MainWindowRulesTest, AMissingSheetShowsTheJobsErrorBoxAndLeavesTheCaption)
{
    const std::string sheet = file("absent.txt");
    view.nextChoice = sheet;
    rules->Ouvrir1Click();
    // Waiting for the fifth event, the bar's reset, lets the complete list be compared. The bar
    // ends on 0 to 100 here, not on a range taken from a sheet's rows.
    ASSERT_TRUE(dispatcher.runUntil([&] { return view.events.size() == 5; }));
    const std::vector<std::string> expected = {"dialog",
                                               "error Impossible d'ouvrir le fichier " + sheet +
                                                   " | Erreur lors de l'ouverture des fichiers",
                                               kFinished + sheet, "open on", "progress 0 100 0"};
    EXPECT_EQ(view.events, expected);
    EXPECT_FALSE(fs::exists(folder.path() / "absent.BIN"));
    // A failed job still leaves an outcome; its imageWritten flag is what tells it from a success.
    EXPECT_FALSE(rules->lastOutcome()->imageWritten);
}

// A sheet named as its own image would be replaced by it: the error box, and
// nothing converted or written.
TEST_F(MainWindowRulesTest, ASheetThatWouldBeItsOwnImageShowsTheErrorBoxAndIsKept)
{
    // The image takes the sheet's name with the extension BIN, as seq.txt gives seq.BIN. For a
    // sheet already called seq.BIN, both paths are the same file.
    const std::string sheet = file("seq.BIN");
    const std::string text = sheetText(3);
    test::writeBytes(folder / "seq.BIN", text);
    view.nextChoice = sheet;
    rules->Ouvrir1Click();
    // Two events are the whole story here: the refusal comes without a finished status or "open
    // on", unlike a sheet that cannot be opened.
    ASSERT_TRUE(dispatcher.runUntil([&] { return view.events.size() == 2; }));
    const std::vector<std::string> expected = {
        "dialog", "error Impossible d'écrire le fichier " + sheet +
                      " : il remplacerait le fichier lu " + sheet +
                      " ; rien n'a été écrit | Erreur lors de l'ouverture des fichiers"};
    EXPECT_EQ(view.events, expected);
    EXPECT_TRUE(rules->openEnabled());
    // No outcome is recorded, which sets this refusal apart from a job that ran and failed.
    EXPECT_FALSE(rules->lastOutcome().has_value());
    EXPECT_EQ(test::readBytes(folder / "seq.BIN"), text);
    EXPECT_FALSE(fs::exists(folder.path() / "debug.txt"));
}

TEST_F(MainWindowRulesTest, ADroppedSheetIsTakenOnlyWhileOuvrirIsOffered)
{
    const std::string sheet = file("dropped.txt");
    test::writeBytes(folder / "dropped.txt", sheetText(3));
    EXPECT_TRUE(rules->acceptsDrop());
    // An empty path is refused before anything is shown, so the log stays empty for the checks on
    // the real drop.
    EXPECT_FALSE(rules->sheetDropped(""));
    EXPECT_TRUE(view.events.empty());

    EXPECT_TRUE(rules->sheetDropped(sheet));
    EXPECT_EQ(view.events.front(), "offer " + sheet); // the dialog offers it next time
    EXPECT_TRUE(inFolder());
    ASSERT_TRUE(runUntilSeen("open off"));
    // "open on" can reach the rules only through the dispatcher, which does not run between these
    // checks. They hold however quickly the job finishes.
    EXPECT_FALSE(rules->acceptsDrop());
    EXPECT_FALSE(rules->sheetDropped(file("other.txt")));

    ASSERT_TRUE(runUntilSeen("open on"));
    EXPECT_TRUE(rules->acceptsDrop());
    EXPECT_EQ(fs::file_size(folder.path() / "dropped.BIN"), 4096u);
    // A drop refused during a job is forgotten, not kept for later: once the first sheet is done,
    // no image exists for the second.
    EXPECT_FALSE(fs::exists(folder.path() / "other.BIN"));
}

TEST_F(MainWindowRulesTest, TheRememberedSheetIsOfferedUntilOneIsChosen)
{
    ASSERT_TRUE(store.putValue(ValueType::Binary, blockWith("C:\\mes\\seq.txt")));
    rules->FormShow();
    EXPECT_EQ(view.events,
              (std::vector<std::string>{"offer C:\\mes\\seq.txt", "caption Vellaro "}));
    EXPECT_EQ(store.value()->data, blockWith("C:\\mes\\seq.txt")); // offering writes nothing

    // Shown again after a choice (the dialog keeps its own), nothing is offered.
    view.nextChoice = file("absent.txt");
    rules->Ouvrir1Click();
    // "Ouvrir" is enabled before the job's first notice too, so that condition alone could be met
    // at once. Requiring "open on" as well waits for the job's end.
    ASSERT_TRUE(dispatcher.runUntil([&] { return rules->openEnabled() && view.saw("open on"); }));
    // Drops the offer logged by the first show, which would otherwise be found by the check below.
    view.events.clear();
    rules->FormShow();
    EXPECT_FALSE(view.saw("offer C:\\mes\\seq.txt"));
}

TEST_F(MainWindowRulesTest, ASheetGivenAtStartIsConvertedAsOuvrirWouldWithItsWholeName)
{
    test::writeBytes(folder / "seq.txt", sheetText(3));
    // The start argument is a bare name, so the current folder must be the sheet's for it to be
    // found. The events are then expected with the full path.
    fs::current_path(folder.path());
    EXPECT_FALSE(rules->sheetGivenAtStart(""));
    ASSERT_TRUE(rules->sheetGivenAtStart("seq.txt"));
    const std::string whole = file("seq.txt");
    EXPECT_EQ(view.events.front(), "offer " + whole);
    ASSERT_TRUE(runUntilSeen(kFinished + whole));
    EXPECT_TRUE(view.saw("caption Vellaro [" + whole + "]"));
    EXPECT_EQ(fs::file_size(folder.path() / "seq.BIN"), 4096u);
}

// 999 does not fit in a byte, so the first sheet ends with findings. The second, plain sheet must
// clear their notice.
TEST_F(MainWindowRulesTest, TheFindingsNoticeGoesWhenTheNextConversionStarts)
{
    test::writeBytes(folder / "faute.txt", "en-tete\r\n1\t999\r\n");
    ASSERT_TRUE(rules->sheetDropped(file("faute.txt")));
    ASSERT_TRUE(dispatcher.runUntil([&] { return rules->lastOutcome().has_value(); }));
    ASSERT_FALSE(view.notices.empty());
    ASSERT_FALSE(view.notices.back().empty()) << "the sheet shows no findings";
    // A drop is refused while "Ouvrir" is off, and the outcome can be known before it is back on.
    // Without this wait the second drop could fail.
    ASSERT_TRUE(dispatcher.runUntil([&] { return rules->openEnabled(); }));

    test::writeBytes(folder / "seq.txt", sheetText(3));
    ASSERT_TRUE(rules->sheetDropped(file("seq.txt")));
    // The dispatcher has not run since the drop, so the empty notice comes from starting the
    // conversion and not from its result.
    EXPECT_EQ(view.notices.back(), "");
}

TEST(WindowCommandLine, NamesASheetOrAnswersOnTheConsole)
{
    using Kind = WindowCommandLine::Kind;
    // After "--" an argument beginning with dashes is a sheet, and "-" alone is one too.
    // "--version" wins over a sheet named before it; two sheets or an unknown option are refused.
    const struct {
        std::vector<std::string> arguments;
        Kind kind;
        std::optional<std::string> sheet;
        const char* textStart;
    } cases[] = {
        {{}, Kind::Window, std::nullopt, ""},
        {{"seq.txt"}, Kind::Window, "seq.txt", ""},
        {{"--", "--help"}, Kind::Window, "--help", ""},
        {{"-"}, Kind::Window, "-", ""},
        {{"--help"}, Kind::Help, std::nullopt, "Usage : Vellaro [FICHIER]\n"},
        {{"seq.txt", "--version"}, Kind::Version, std::nullopt, "Vellaro 1.2.3\n"},
        {{"a.txt", "b.txt"}, Kind::Refused, std::nullopt, "Vellaro : un seul fichier"},
        {{"--vite"}, Kind::Refused, std::nullopt, "Vellaro : option inconnue « --vite »"},
    };
    for (const auto& c : cases) {
        const WindowCommandLine line = parseWindowCommandLine(c.arguments, "1.2.3");
        const std::string what = c.arguments.empty() ? "nothing" : c.arguments.front();
        EXPECT_EQ(line.kind, c.kind) << what;
        EXPECT_EQ(line.sheet, c.sheet) << what;
        // Only the beginning is compared, for as many characters as the row gives, so the help and
        // the refusals can go on freely after it.
        EXPECT_EQ(line.text.substr(0, std::string(c.textStart).size()), c.textStart) << what;
        // Text meant for the console ends with a newline, which keeps the next prompt on its own
        // line.
        EXPECT_TRUE(line.text.empty() || line.text.back() == '\n') << what;
    }
}

// Follows one window through several states, each step relying on the one before: no conversion
// yet, a good one, a failed one, then two attempts to close with an editor that first refuses.
TEST_F(MainWindowRulesTest, ThePatternEditorConvertsThroughTheWindowsJob)
{
    rules->Editeur1Click();
    EXPECT_EQ(view.events.back(), "editor new");

    const std::string sheet = file("motif.txt");
    test::writeBytes(folder / "motif.txt", sheetText(200));
    // MainWindowRules is itself the editor's host; the reference limits these calls to what the
    // editor can use.
    PatternEditorHost& host = *rules;
    EXPECT_TRUE(host.canConvert());
    EXPECT_EQ(host.sheetBeingConverted(), std::nullopt);
    host.convertSheet(sheet);
    ASSERT_TRUE(runUntilSeen("open off"));
    EXPECT_FALSE(host.canConvert());
    EXPECT_EQ(host.sheetBeingConverted(), sheet) << "a save must not replace it";
    ASSERT_TRUE(runUntilSeen(kFinished + sheet));
    ASSERT_TRUE(dispatcher.runUntil([&] { return rules->openEnabled(); }));
    EXPECT_EQ(fs::file_size(folder.path() / "motif.BIN"), 4096u);

    // The editor now opens on the sheet just converted, where the same click gave "editor new"
    // before any conversion.
    rules->Editeur1Click();
    EXPECT_EQ(view.events.back(), "editor " + sheet) << "the last sheet converted";

    // The Chronogramme is made once, shown the last conversion, then brought forward.
    view.chronogramme.clear();
    // The first click makes the Chronogramme, shows it the sheet and opens it. The second adds
    // only another "open".
    rules->Chronogramme1Click();
    rules->Chronogramme1Click();
    EXPECT_EQ(view.chronogramme,
              (std::vector<std::string>{"made", "shows " + sheet, "open", "open"}));

    // A sheet that fails to open is not one converted: the editor still takes the last.
    view.nextChoice = file("absent.txt");
    rules->Ouvrir1Click();
    // "Ouvrir" is still offered until the job's first notice: wait for its end.
    ASSERT_TRUE(runUntilSeen(kFinished + file("absent.txt")));
    ASSERT_TRUE(dispatcher.runUntil([&] { return rules->openEnabled(); }));
    dispatcher.runPending();
    rules->Editeur1Click();
    EXPECT_EQ(view.events.back(), "editor " + sheet);

    // The editor keeping unsaved changes keeps the main window open, setting unsaved.
    view.editorMayClose = false;
    EXPECT_FALSE(rules->FormClose());
    EXPECT_EQ(view.editorQuestions, 1);
    // The editor is asked before the setting is saved, so a refusal leaves the store without a
    // value.
    EXPECT_FALSE(store.value().has_value());
    EXPECT_EQ(view.editorClosings, 0);
    view.editorMayClose = true;
    EXPECT_TRUE(rules->FormClose());
    // The earlier refusal is not remembered: the second close asks again and, once allowed, closes
    // the editor one time.
    EXPECT_EQ(view.editorQuestions, 2);
    EXPECT_EQ(view.editorClosings, 1) << "asked once, it goes with the main window";
}

TEST_F(MainWindowRulesTest, ClosingDuringAJobCancelsItAndLeavesTheOldImage)
{
    const std::string sheet = file("long.txt");
    // The 255 rows are followed by a long tail of 100000 characters, so the job has more to read
    // after the rows.
    test::writeBytes(folder / "long.txt", sheetText(255) + "fin\r\n" + std::string(100000, 'x'));
    // The old image has the size of a real one, so its content, and not its length, shows whether
    // it was replaced.
    const std::string oldImage(4096, char(0xA5));
    test::writeBytes(folder / "long.BIN", oldImage);
    view.nextChoice = sheet;
    rules->Ouvrir1Click();
    // Closes in the middle of the rows: position 5 proves that the job is reading, which a close
    // straight after the click would not.
    ASSERT_TRUE(dispatcher.runUntil([&] { return rules->progress().position >= 5; }));

    // Marks the end of the log, as the number of progress events before the close depends on
    // timing.
    const std::size_t beforeClose = view.events.size();
    EXPECT_TRUE(rules->FormClose());
    dispatcher.runPending(); // what the job had sent is dropped
    const std::vector<std::string> afterClose = view.since(beforeClose);
    // Two events follow the close: "open on" and the bar's return to 0. A third would be a notice
    // of the cancelled job getting through.
    ASSERT_EQ(afterClose.size(), 2u);
    EXPECT_EQ(afterClose[0], "open on"); // back to idle should the window stay open
    EXPECT_EQ(rules->progress().position, 0);

    EXPECT_EQ(test::readBytes(folder / "long.BIN"), oldImage);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    // Neither the image nor the trace of a cancelled job is put in place.
    EXPECT_EQ(left, (std::vector<std::string>{"long.BIN", "long.txt"}));
    // The cancelled sheet is still the one remembered, and closing during the job saves it.
    EXPECT_EQ(store.value()->data, blockWith(sheet));
}

#if !defined(_WIN32)
// A job whose thread the system cannot start (no room for its stack) is told
// in an error box and leaves "Ouvrir" offered; the window goes on. In a child
// process, since the limit cannot be lifted once lowered.
TEST_F(MainWindowRulesTest, AJobWhoseThreadCannotStartIsToldAndOuvrirStays)
{
    if (test::kSanitized)
        GTEST_SKIP() << "a sanitizer reserves more address space than the limit leaves";
    const std::string sheet = file("seq.txt");
    test::writeBytes(folder / "seq.txt", "h\r\n1\r\n");
    // The child gets its own copy of the fixture, so the view and rules used below are not the
    // parent's. Its result comes back through the exit status, as its memory does not.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        rlimit room{};
        getrlimit(RLIMIT_AS, &room);
        long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        // The first number of statm is the size of the process in pages. Without it no limit can
        // be worked out, and status 3 tells this from a failed check.
        if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
            _exit(3);
        std::fclose(statm);
        // Enough for the window's own work, not for a thread's stack.
        room.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (2u << 20);
        setrlimit(RLIMIT_AS, &room);
        view.nextChoice = sheet;
        rules->Ouvrir1Click();
        // Runs whatever the click queued, so the error box is looked for after the rules have had
        // their say.
        dispatcher.runPending();
        const bool told = view.saw("error Ressources du système insuffisantes | Erreur lors "
                                   "de la transformation du fichier");
        const bool stillOffered = !view.saw("open off");
        // _exit skips destructors and exit handlers, so the child leaves the folder and the test
        // run to the parent.
        _exit(told && stillOffered ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so this comes before WEXITSTATUS: 0
    // for both checks met, 1 for one missed.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(folder / "seq.BIN"));
}
#endif

} // namespace
} // namespace vellaro

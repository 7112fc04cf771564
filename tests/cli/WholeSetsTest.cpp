// SPDX-License-Identifier: MIT
// The files of a run are written whole and as one set, whatever else happens:
// another conversion to the same image name, a console that goes away, a
// system call that fails where nothing used to look.

#include "RunConverter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vellaro::test {
namespace {

// Runs the converter as a separate process in throwaway folders and checks which files it leaves
// behind. The expected bytes mostly come from the converter itself: a sheet is converted alone
// once, and its five outputs are then compared with what a disturbed run of the same sheet left.
// The disturbances are a rival run, a clashing sheet, a console pipe with no reader, injected
// system call faults and a full standard output. The fault cases use a two-line sheet and judge by
// size, old content, messages and exit status instead.
const char* const kAllFiles = "--ihex --srec --vcd --svg";
// The image comes first, so index 0 of a set is the .BIN; the other four follow the options above.
const char* const kExtensions[] = {".BIN", ".hex", ".s19", ".vcd", ".svg"};

/// A sheet with findings on most of its lines, so the run has much to print.
std::string sheetWithFindings(int rows, int seed)
{
    // With seed 1 the first column runs 1, 8, 15 and so on; row 18 gives 127 and row 19 wraps to
    // 6. Another seed shifts the whole column, so two sheets differ from their first row.
    std::string text = "h\r\n";
    for (int row = 0; row < rows; ++row)
        text += std::to_string((row * 7 + seed) % 128) + "\tx" + std::to_string(row) + "\r\n";
    return text;
}

/// Each file of the set for @p sheet, converted alone in a folder of its own.
std::vector<std::string> setOf(const std::string& sheetText)
{
    // The sheet is named seq.txt here as in the tests, so anything in the outputs that depends on
    // the sheet's name matches too. A failed run is only an EXPECT, so the files are still read
    // and returned.
    TempDir alone;
    writeBytes(alone / "seq.txt", sheetText);
    EXPECT_EQ(
        runConverter(alone.path(), std::string(kAllFiles) + " seq.txt", ">/dev/null 2>&1").status,
        0);
    std::vector<std::string> files;
    for (const char* extension : kExtensions)
        files.push_back(readBytes(alone / (std::string("seq") + extension)));
    return files;
}

TEST(WholeSets, TwoSheetsOfOneImageNameNeverMixTheirFiles)
{
    const std::string first = sheetWithFindings(40, 1);
    const std::string second = sheetWithFindings(60, 2);
    const std::vector<std::string> firstSet = setOf(first);
    const std::vector<std::string> secondSet = setOf(second);
    // If both sheets gave the same image, a mixed set could pass for a whole one.
    ASSERT_NE(firstSet[0], secondSet[0]);

    TempDir dir;
    writeBytes(dir / "seq.txt", first);
    writeBytes(dir / "seq.dat", second);
    // The overlap of the two processes is left to the scheduler, so the race is run several times.
    // Files of one round stay for the next, which therefore also replaces an existing set.
    for (int round = 0; round < 12; ++round) {
        std::thread other([&] { runConverter(dir.path(), std::string(kAllFiles) + " seq.dat"); });
        runConverter(dir.path(), std::string(kAllFiles) + " seq.txt");
        // Both runs must be over before the files are read, or the test itself could see a set
        // half replaced. Which run ends last is open, so either set is accepted.
        other.join();
        std::vector<std::string> files;
        for (const char* extension : kExtensions)
            files.push_back(readBytes(dir / (std::string("seq") + extension)));
        // The five files are compared as one value: an image of one sheet beside a .hex of the
        // other equals neither set.
        ASSERT_TRUE(files == firstSet || files == secondSet) << "round " << round;
    }
}

TEST(WholeSets, ASecondSheetOfOneImageNameInOneRunIsRefused)
{
    const std::string first = sheetWithFindings(40, 1);
    const std::vector<std::string> firstSet = setOf(first);
    TempDir dir;
    writeBytes(dir / "seq.txt", first);
    writeBytes(dir / "seq.dat", sheetWithFindings(60, 2));
    // The clash is within one process here: seq.dat would take the image of another sheet, while
    // ./seq.txt is the first sheet again. The refusal alone makes the status 1.
    const Outcome run =
        runConverter(dir.path(), std::string(kAllFiles) + " seq.txt seq.dat ./seq.txt");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("vellaro-convert: seq.dat: son image seq.BIN remplacerait celle de "
                              "la feuille seq.txt ; rien n'a été écrit\n"),
              std::string::npos)
        << run.output;
    // The sheet given again under another name has the image already.
    EXPECT_EQ(run.output.find("./seq.txt: son image"), std::string::npos) << run.output;
    for (std::size_t i = 0; i < std::size(kExtensions); ++i)
        EXPECT_EQ(readBytes(dir / (std::string("seq") + kExtensions[i])), firstSet[i])
            << kExtensions[i];
    EXPECT_EQ(readBytes(dir / "debug.txt").find("ligne: 50"), std::string::npos);
}

TEST(WholeSets, AConsoleThatGoesAwayEndsNothingHalfWay)
{
    TempDir dir;
    const std::string sheet = sheetWithFindings(200, 3);
    writeBytes(dir / "seq.txt", sheet);
    const std::vector<std::string> expected = setOf(sheet);

    // Both streams go to a pipe that no one reads any more.
    int console[2];
    // The read end is closed before the fork, so neither process holds a reader and a write to the
    // pipe fails from the very first one.
    ASSERT_EQ(::pipe(console), 0);
    ::close(console[0]);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An ignored signal stays ignored across exec. The default is restored so that the
        // converter has to cope with SIGPIPE by itself, not through what it inherits from the test
        // process.
        std::signal(SIGPIPE, SIG_DFL);
        ::dup2(console[1], 1);
        ::dup2(console[1], 2);
        // The folder is changed because seq.txt is given as a relative name. If exec fails, _exit
        // leaves without running the parent's destructors in the child, which would remove the
        // shared folder.
        if (::chdir(dir.path().c_str()) == 0)
            ::execl(VELLARO_CONVERT, VELLARO_CONVERT, "--ihex", "--srec", "--vcd", "--svg",
                    "seq.txt", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(console[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Only a normal exit is asked for, whatever its code; a child that never became the converter
    // is caught by the file comparisons below.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    for (std::size_t i = 0; i < std::size(kExtensions); ++i)
        EXPECT_EQ(readBytes(dir / (std::string("seq") + kExtensions[i])), expected[i])
            << kExtensions[i];
    EXPECT_EQ(readBytes(dir / "debug.txt").empty(), false);
}

// A file renamed into place whose folder then cannot be flushed is there, new,
// but may not outlast a power cut: the run says so, and an image is a failure.
// The image and the trace in one folder share its one flush, and so its failure.
TEST(WholeSets, AFolderThatCannotBeFlushedAfterTheRenameIsTold)
{
    const std::string traceLine =
        "vellaro-convert: debug.txt: note: la nouvelle trace est en place, mais son dossier n'a "
        "pas pu "
        "être écrit sur le disque : elle pourrait ne pas survivre à une coupure de courant\n";
    // With "." the image and the trace share a folder, so a fault after either rename is told for
    // both. With "sheets" they are apart, and a fault tied to one name is told for that file
    // alone.
    const struct {
        const char* sheetFolder;
        const char* fault;
        bool imageTold;
        bool traceTold;
    } cases[] = {
        {".", "VELLARO_FAIL_FOLDER_FSYNC=1", true, true},
        {".", "VELLARO_FAIL_FOLDER_FSYNC_AFTER=seq.BIN", true, true},
        {".", "VELLARO_FAIL_FOLDER_FSYNC_AFTER=debug.txt", true, true},
        {"sheets", "VELLARO_FAIL_FOLDER_FSYNC=1", true, true},
        {"sheets", "VELLARO_FAIL_FOLDER_FSYNC_AFTER=seq.BIN", true, false},
        {"sheets", "VELLARO_FAIL_FOLDER_FSYNC_AFTER=debug.txt", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sheetFolder) + " " + c.fault);
        TempDir dir;
        const std::filesystem::path sheets = dir / c.sheetFolder;
        std::filesystem::create_directories(sheets);
        writeBytes(sheets / "seq.txt", "h\r\n1\t2\r\n");
        writeBytes(sheets / "seq.BIN", "old image");
        writeBytes(dir / "debug.txt", "old trace");
        const std::string sheet = std::string(c.sheetFolder) + "/seq.txt";
        const Outcome run = runWithFault(dir.path(), "--ihex " + sheet, c.fault);
        const std::string imageLine = "vellaro-convert: " + std::string(c.sheetFolder) +
                                      "/seq.BIN: le nouveau fichier est en place, mais son "
                                      "dossier n'a pas pu être écrit sur le disque : il pourrait "
                                      "ne pas survivre à une coupure de courant\n";
        // A trace that may not last is only a note and leaves the status 0; the same doubt about
        // the image makes it 1.
        EXPECT_EQ(run.status, c.imageTold ? 1 : 0) << run.output;
        EXPECT_EQ(run.output.find(imageLine) != std::string::npos, c.imageTold) << run.output;
        EXPECT_EQ(run.output.find("impossible d'écrire"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(traceLine) != std::string::npos, c.traceTold) << run.output;
        // The old image was 9 bytes long, so 4096 shows that the new one is in place despite the
        // failed flush.
        EXPECT_EQ(readBytes(sheets / "seq.BIN").size(), 4096u);
        EXPECT_NE(readBytes(dir / "debug.txt"), "old trace");
    }
}

TEST(WholeSets, AnImageThatCannotKeepItsPermissionsIsNotReplaced)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", "h\r\n1\t2\r\n");
    writeBytes(dir / "seq.BIN", "old image");
    ASSERT_EQ(::chmod((dir / "seq.BIN").c_str(), 0600), 0);
    const Outcome run = runWithFault(dir.path(), "seq.txt", "VELLARO_FAIL_FCHMOD=1");
    EXPECT_EQ(run.status, 1) << run.output;
    // Searching backwards from position 0 can match only at the start, so this error must be the
    // first thing printed.
    EXPECT_EQ(run.output.rfind("vellaro-convert: seq.BIN: impossible de créer le fichier (", 0), 0u)
        << run.output;
    EXPECT_EQ(readBytes(dir / "seq.BIN"), "old image");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "seq.BIN").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());

    // Without the fault, the new image comes back as closed as the old one.
    ASSERT_EQ(runConverter(dir.path(), "seq.txt").status, 0);
    // The path is looked up again because the replaced image may be another file than the one
    // examined before.
    ASSERT_EQ(::stat((dir / "seq.BIN").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(WholeSets, AReportThatCannotBeWrittenIsAFailure)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", "h\r\n1\t2\r\n");
    writeBytes(dir / "chip.bin", std::string(4096, '\x7f'));
    const struct {
        const char* arguments;
        const char* line;
    } cases[] = {
        {"--compare seq.txt chip.bin", "impossible d'écrire le rapport sur la sortie standard"},
        {"--help", "impossible d'écrire l'aide sur la sortie standard"},
        {"--version", "impossible d'écrire la version sur la sortie standard"},
    };
    for (const auto& c : cases) {
        // The order matters: standard error first takes over the captured output, and only then
        // does standard output go to /dev/full, where writes fail for lack of space. The other way
        // round, the message would be lost as well.
        const Outcome run = runConverter(dir.path(), c.arguments, "2>&1 >/dev/full");
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.output.find(std::string("vellaro-convert: ") + c.line + "\n"),
                  std::string::npos)
            << run.output;
    }
}

} // namespace
} // namespace vellaro::test

// SPDX-License-Identifier: MIT
// What the converter says when the system refuses: the reason the system gave,
// never a guess made afterwards, and never a message landing in a file it writes.

#include "RunConverter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace vellaro::test {
namespace {

// Puts the converter in front of system failures and checks its exit status, its French messages
// and the files it leaves behind. Real conditions are built where they can be: overlong paths, a
// link loop, a folder without write permission, a full tmpfs, closed streams, a limit on address
// space. Other errors are injected through runWithFault. Each test makes its sheets in temporary
// folders of its own, so no state passes between tests. The last two tests look at the form of the
// messages rather than at a refusal.
const std::string kSheet = "h\r\n1\t2\t3\r\n";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(SystemAnswers, AnOpenOrCreateThatFailsSaysWhatTheSystemAnswered)
{
    // Linux allows 255 bytes in one name, so 300 are refused before it matters whether the file
    // exists.
    const std::string longName(300, 'x');
    // Here each component is short and only the sum is too long: 2100 times "./" gives 4200 bytes,
    // past the 4096 of PATH_MAX. It covers the other way to get the same error.
    std::string pastPathMax;
    while (pastPathMax.size() < 4200)
        pastPathMax += "./";
    const struct {
        std::string arguments;
        std::string fault; // injected, or empty
        // Matched as a part of the output, so it can leave out the program's prefix and the
        // overlong names.
        std::string line;
    } cases[] = {
        {longName + ".txt", "", ".txt: impossible d'ouvrir le fichier (nom trop long)\n"},
        {pastPathMax + "seq.txt", "", "seq.txt: impossible d'ouvrir le fichier (nom trop long)\n"},
        {"loop.txt", "",
         "loop.txt: impossible d'ouvrir le fichier (boucle de liens symboliques)\n"},
        {"seq.txt", "VELLARO_FAIL_OPEN=seq.txt:" + std::to_string(EIO),
         "seq.txt: impossible d'ouvrir le fichier (erreur d'entrée-sortie)\n"},
        {"seq.txt", "VELLARO_FAIL_OPEN=seq.txt:" + std::to_string(EMFILE),
         "seq.txt: impossible d'ouvrir le fichier (trop de fichiers ouverts)\n"},
        {"seq.txt", "VELLARO_FAIL_OPEN=.:" + std::to_string(ENOSPC) + " VELLARO_NO_TMPFILE=1",
         "seq.BIN: impossible de créer le fichier (plus de place sur le disque)\n"},
        {"sub/seq.txt", "",
         "sub/seq.BIN: impossible de créer le fichier (écriture refusée dans le "
         "dossier)\n"},
        // A named temporary file that cannot be looked at once created is removed.
        {"seq.txt", "VELLARO_NO_TMPFILE=1 VELLARO_FAIL_FSTAT_NEW=1",
         "seq.BIN: impossible de créer le fichier (erreur d'entrée-sortie)\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeBytes(dir / "seq.txt", kSheet);
        // A link to itself: following it fails with ELOOP.
        fs::create_symlink("loop.txt", dir / "loop.txt");
        fs::create_directory(dir / "sub");
        writeBytes(dir / "sub" / "seq.txt", kSheet);
        // Read and search permission let the sheet in sub be opened, while the missing write
        // permission refuses a new file beside it. The failure is thus in creating the image, not
        // in reading.
        fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
        if (c.arguments == "sub/seq.txt" && ::access((dir / "sub").c_str(), W_OK) == 0)
            continue; // root writes into any folder
        // Cases without a fault run the plain program, with no library preloaded, so the answer
        // comes from the real system.
        const Outcome run = c.fault.empty() ? runConverter(dir.path(), c.arguments)
                                            : runWithFault(dir.path(), c.arguments, c.fault);
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_TRUE(contains(run.output, c.line)) << run.output;
        EXPECT_TRUE(hiddenFiles(dir.path()).empty()) << c.line;
        // Without write permission on sub, an ordinary user could not delete the sheet inside it.
        fs::permissions(dir / "sub", fs::perms::owner_all);
    }
}

/// Mounts a tmpfs of @p options at @p where; false when this machine cannot.
bool mountTmpfs(const fs::path& where, const std::string& options)
{
    // The test for root comes first, so that mount is not even tried for other users.
    return ::geteuid() == 0 && std::system(("mount -t tmpfs -o " + options + " tmpfs '" +
                                            where.string() + "' >/dev/null 2>&1")
                                               .c_str()) == 0;
}

void unmount(const fs::path& where)
{
    EXPECT_EQ(std::system(("umount '" + where.string() + "'").c_str()), 0);
}

// Both shortages reach a program as ENOSPC, yet the messages must differ. The first disk runs out
// of inodes with space left, the second out of space with inodes left.
TEST(SystemAnswers, AFullDiskSaysWhetherSpaceOrInodesRanOut)
{
    TempDir dir;
    const fs::path disk = dir / "disk";
    fs::create_directory(disk);
    if (!mountTmpfs(disk, "size=64k,nr_inodes=2"))
        GTEST_SKIP() << "mounting a tmpfs needs root";
    writeBytes(disk / "seq.txt", kSheet); // the folder and the sheet take both inodes
    const Outcome noInode = runConverter(disk, "seq.txt");
    EXPECT_EQ(noInode.status, 1);
    EXPECT_TRUE(contains(noInode.output, "vellaro-convert: seq.BIN: impossible de créer le "
                                         "fichier (plus d'inode libre sur le disque)\n"))
        << noInode.output;
    EXPECT_TRUE(contains(noInode.output, "vellaro-convert: debug.txt: note: impossible de créer la "
                                         "trace (plus d'inode libre sur le disque) ; la "
                                         "conversion continue sans elle\n"))
        << noInode.output;
    unmount(disk);
    // Asserted rather than skipped: the first mount worked, so this machine can do it.
    ASSERT_TRUE(mountTmpfs(disk, "size=64k"));
    writeBytes(disk / "seq.txt", kSheet);
    // With 4 KiB pages the disk has 16: this file takes 14 and the sheet one, which leaves one.
    // The loop below appends the 10-byte sheet until cat fails, so the last page is used up too.
    // Creating the image then still works, and it is the writing that fails.
    writeBytes(disk / "other", std::string(64 * 1024 - 8 * 1024, 'x'));
    while (std::system(("cat '" + (disk / "seq.txt").string() + "' >> '" +
                        (disk / "other").string() + "' 2>/dev/null")
                           .c_str()) == 0) {
    }
    const Outcome noSpace = runConverter(disk, "seq.txt");
    EXPECT_EQ(noSpace.status, 1);
    EXPECT_TRUE(contains(noSpace.output, "vellaro-convert: seq.BIN: impossible d'écrire le "
                                         "fichier (plus de place sur le disque)\n"))
        << noSpace.output;
    EXPECT_FALSE(fs::exists(disk / "seq.BIN"));
    EXPECT_TRUE(hiddenFiles(disk).empty());
    unmount(disk);
}

// Started with its streams closed, the converter's messages never become the
// first line of the trace whose temporary file took descriptor 2.
TEST(SystemAnswers, ClosedStandardStreamsNeverTakeAFileItWrites)
{
    // The same run is made twice, with streams open and closed, and the files are compared byte
    // for byte. A message that strayed into one of them would show as a difference. The sheet
    // gives warnings and absent.txt an error, so there is something to stray.
    TempDir plain;
    TempDir closed;
    for (const TempDir* dir : {&plain, &closed})
        writeBytes(*dir / "seq.txt", "h\r\nx\t300\r\n");
    ASSERT_EQ(runConverter(plain.path(), "seq.txt absent.txt", ">/dev/null 2>&1").status, 1);
    // runConverter adds "</dev/null" after these, which opens descriptor 0 again. The program
    // starts with 1 and 2 closed, the numbers its next opened files receive.
    const Outcome run = runConverter(closed.path(), "seq.txt absent.txt", "<&- >&- 2>&-");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readBytes(closed / "debug.txt"), readBytes(plain / "debug.txt"));
    EXPECT_EQ(readBytes(closed / "seq.BIN"), readBytes(plain / "seq.BIN"));
}

// Memory running out anywhere, the job's thread that cannot start included,
// ends the run with a French message and status 1, never an abort.
TEST(SystemAnswers, MemoryRunningOutIsToldInFrenchAndFailsTheRun)
{
    if (test::kSanitized)
        GTEST_SKIP() << "a sanitizer reserves more address space than any limit leaves";
    TempDir dir;
    writeBytes(dir / "seq.txt", "h\r\nx\t300\r\n");
    // Guards against a range of limits that are all generous enough, where the checks on the
    // messages would not run once.
    bool anyRefused = false;
    // In KiB: 109 runs, from about 3 to 29 MiB, so that memory gives out at many different points.
    for (int limit = 3000; limit <= 30000; limit += 250) {
        const Outcome run = runConverter(dir.path(), "--svg seq.txt", "2>&1",
                                         "ulimit -v " + std::to_string(limit) + " && ");
        // 127 is the status when the program's shared libraries cannot be loaded, before its own
        // code runs. An abort gives another status and fails here.
        ASSERT_TRUE(run.status == 0 || run.status == 1 || run.status == 127)
            << "ulimit -v " << limit << ": status " << run.status << "\n"
            << run.output;
        if (run.status == 1) {
            anyRefused = true;
            EXPECT_TRUE(contains(run.output, "vellaro-convert: mémoire insuffisante\n") ||
                        contains(run.output, "ressources du système insuffisantes") ||
                        contains(run.output, "Mémoire insuffisante"))
                << "ulimit -v " << limit << "\n"
                << run.output;
            EXPECT_FALSE(contains(run.output, "bad_alloc")) << run.output;
        }
        EXPECT_TRUE(hiddenFiles(dir.path()).empty()) << "ulimit -v " << limit;
    }
    EXPECT_TRUE(anyRefused);
}

TEST(SystemAnswers, AReadFailureInTheFindingsPassIsReported)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", "h\r\nx\t300\r\n");
    // The image is complete even so, as the size below shows: only the diagram, which needs the
    // findings, is held back.
    const Outcome run =
        runWithFault(dir.path(), "--svg seq.txt", "VELLARO_FAIL_SECOND_READ=seq.txt");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(contains(run.output, "vellaro-convert: seq.txt: erreur de lecture du fichier : ses "
                                     "avertissements n'ont pas pu être lus\n"))
        << run.output;
    EXPECT_FALSE(fs::exists(dir / "seq.svg")); // its marks would be missing
    EXPECT_EQ(fs::file_size(dir / "seq.BIN"), 4096u);
}

TEST(SystemAnswers, ControlCharactersInANameAreShownEscaped)
{
    TempDir dir;
    const std::string name = "a\x1b[31m\nb.txt";
    writeBytes(dir / name, "h\r\nx\r\n");
    // The shell's printf makes the control characters. The double quotes keep the newline from
    // splitting the name in two. The first sheet exists and the second does not, so a warning and
    // an error are both tried.
    const Outcome run = runConverter(dir.path(), "\"$(printf 'a\\033[31m\\nb.txt')\" "
                                                 "\"$(printf 'gone\\033[2J\\r.txt')\"");
    EXPECT_FALSE(contains(run.output, "\x1b")) << run.output;
    EXPECT_TRUE(contains(run.output, "a\\x1B[31m\\x0Ab.txt:2:1: warning: ")) << run.output;
    EXPECT_TRUE(contains(run.output, "vellaro-convert: gone\\x1B[2J\\x0D.txt: impossible d'ouvrir"))
        << run.output;
    // A newline of the name written raw would start a line with "b.txt", which has neither of the
    // two prefixes.
    for (std::size_t start = 0; start < run.output.size();) {
        const std::size_t end = run.output.find('\n', start);
        const std::string line = run.output.substr(start, end - start);
        EXPECT_TRUE(line.rfind("vellaro-convert: ", 0) == 0 || line.rfind("a\\x1B", 0) == 0)
            << line;
        start = end + 1;
    }
}

TEST(SystemAnswers, TheCountOfFindingsNotListedIsANoteAtItsLine)
{
    TempDir dir;
    std::string sheet = "h\r\n";
    for (int row = 0; row < 40; ++row)
        sheet += "x\tx\tx\tx\tx\tx\tx\tx\tx\tx\r\n"; // ten findings a line
    writeBytes(dir / "seq.txt", sheet);
    const Outcome run = runConverter(dir.path(), "--check seq.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.output, "\nvellaro-convert: seq.txt:32: note: 100 autres "
                                     "avertissements non listés, dès cette ligne (400 en tout)\n"))
        << run.output.substr(run.output.size() - 300);
}

} // namespace
} // namespace vellaro::test

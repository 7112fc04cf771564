// SPDX-License-Identifier: MIT
// The headless converter as a user runs it: arguments, exit status, messages, files.

#include "RunConverter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vellaro::test {
namespace {

// Leaves the redirection at its default, so the messages the tests look for are part of the
// output.
Outcome convert(const fs::path& folder, const std::string& arguments)
{
    return runConverter(folder, arguments);
}

// Runs from a folder other than the sheets' own, to tell two places apart: each image goes beside
// its sheet, the trace into the current folder.
TEST(Converter, ConvertsEachSheetAsTheWindowsJobDoes)
{
    TempDir dir;
    fs::create_directory(dir / "work");
    for (const char* sheet : {"fields.txt", "lines300.txt"})
        fs::copy_file(dataDir() / "sheets" / sheet, dir / sheet);

    const Outcome run = convert(dir / "work", "../fields.txt ../lines300.txt");
    EXPECT_EQ(run.status, 0); // findings are only reported
    // rfind() from position 0 can only match at the very start, so this means "begins with".
    EXPECT_EQ(run.output.rfind("../fields.txt:2:4: warning: ", 0), 0u) << run.output;
    EXPECT_EQ(readBytes(dir / "fields.BIN"), readBytes(dataDir() / "expected" / "fields.txt.BIN"));
    EXPECT_EQ(readBytes(dir / "lines300.BIN"),
              readBytes(dataDir() / "expected" / "lines300.txt.BIN"));
    // debug.txt lands in the current directory and holds the last job's trace
    EXPECT_EQ(readBytes(dir / "work" / "debug.txt"),
              readBytes(dataDir() / "expected" / "lines300.txt.debug.txt"));
}

TEST(Converter, FailureIsReportedAndTheOthersStillConvert)
{
    TempDir dir;
    fs::copy_file(dataDir() / "sheets" / "my.seq.txt", dir / "my.seq.txt");
    // The missing sheet comes first, so the second image shows that the run went on after the
    // failure. The status is still 1.
    const Outcome run = convert(dir.path(), "absent.txt my.seq.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "vellaro-convert: absent.txt: impossible d'ouvrir le fichier (il n'existe pas)\n");
    // Only the last extension is replaced: my.seq.txt gives my.seq.BIN.
    EXPECT_EQ(readBytes(dir / "my.seq.BIN"), readBytes(dataDir() / "expected" / "my.seq.txt.BIN"));
}

TEST(Converter, UsageAndInformation)
{
    TempDir dir;
    const std::string pointer = "Pour en savoir plus : vellaro-convert --help\n";
    // Wrong usage gives 2 and ends with the pointer to --help. After "--" nothing is an option any
    // more, so --help is then a sheet that does not exist, which gives 1.
    const struct {
        const char* arguments;
        int status;
        std::string output; // all of it, or its start when it ends in "..."
    } cases[] = {
        {"", 2, "vellaro-convert: aucune FEUILLE donnée\n" + pointer},
        {"--bogus seq.txt", 2, "vellaro-convert: option inconnue « --bogus »\n" + pointer},
        {"-x seq.txt", 2, "vellaro-convert: option inconnue « -x »\n" + pointer},
        {"--ihex=1 seq.txt", 2, "vellaro-convert: option inconnue « --ihex=1 »\n" + pointer},
        {"--help", 0, "Usage : vellaro-convert ..."},
        {"-h", 0, "Usage : vellaro-convert ..."},
        {"--version", 0, "vellaro-convert ..."},
        {"-- --help", 1,
         "vellaro-convert: --help: impossible d'ouvrir le fichier (il n'existe pas)\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = convert(dir.path(), c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        // Drops the three dots and compares only the beginning, so the help text and the version
        // can change without breaking the test.
        if (c.output.ends_with("..."))
            EXPECT_EQ(run.output.rfind(c.output.substr(0, c.output.size() - 3), 0), 0u)
                << c.arguments << ": " << run.output;
        else
            EXPECT_EQ(run.output, c.output) << c.arguments;
    }
    // The table checks only how the help begins; this holds the two spellings to the same full
    // text.
    EXPECT_EQ(convert(dir.path(), "-h").output, convert(dir.path(), "--help").output);
}

// A sheet or an image that cannot be opened says why, in the console's one style.
TEST(Converter, OpenFailuresSayWhy)
{
    TempDir dir;
    writeBytes(dir / "sheet.txt", "h\r\n1\r\n");
    fs::create_directory(dir / "folder.txt");
    // Opening a pipe for reading normally waits for a writer, and there is none here. The
    // converter must refuse it without waiting, or the test would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
    writeBytes(dir / "locked.txt", "h\r\n1\r\n");
    writeBytes(dir / "locked.BIN", "old");
    // Root may write to a file despite its mode, and this case runs for root too, so the refusal
    // cannot rest on a failed opening alone.
    fs::permissions(dir / "locked.BIN", fs::perms::owner_read | fs::perms::group_read);
    writeBytes(dir / "boxed.txt", "h\r\n1\r\n");
    fs::create_directory(dir / "boxed.BIN");
    const struct {
        const char* sheet;
        const char* line;
    } cases[] = {
        {"absent.txt", "absent.txt: impossible d'ouvrir le fichier (il n'existe pas)"},
        {"no/such/folder.txt",
         "no/such/folder.txt: impossible d'ouvrir le fichier (il n'existe pas)"},
        {"folder.txt", "folder.txt: impossible d'ouvrir le fichier (c'est un dossier)"},
        {"pipe.txt", "pipe.txt: impossible d'ouvrir le fichier (ce n'est pas un fichier ordinaire)"},
        {"locked.txt",
         "locked.BIN: impossible de créer le fichier (l'image existante est en lecture seule)"},
        {"boxed.txt", "boxed.BIN: impossible de créer le fichier (c'est un dossier)"},
    };
    for (const auto& c : cases) {
        const Outcome run = convert(dir.path(), c.sheet);
        EXPECT_EQ(run.status, 1) << c.sheet;
        // The whole output is compared, so a failure must give this one line and nothing else.
        EXPECT_EQ(run.output, std::string("vellaro-convert: ") + c.line + "\n") << c.sheet;
    }
    // The refused conversion must leave the existing image as it was.
    EXPECT_EQ(readBytes(dir / "locked.BIN"), "old");
    // Permissions do not keep root from reading, so this case makes sense only for other users.
    if (::geteuid() != 0) {
        writeBytes(dir / "secret.txt", "h\r\n");
        fs::permissions(dir / "secret.txt", fs::perms::none);
        EXPECT_EQ(convert(dir.path(), "--check secret.txt").output,
                  "vellaro-convert: secret.txt: impossible d'ouvrir le fichier (accès refusé)\n");
    }
}

} // namespace
} // namespace vellaro::test

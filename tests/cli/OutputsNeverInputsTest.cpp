// SPDX-License-Identifier: MIT
// A run never writes over a file it reads: a sheet or dump named like one of
// the run's outputs, the output of any sheet of the run, is refused whole,
// and a trace that would be a sheet of the run is passed over.

#include "RunConverter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <unistd.h>

namespace vellaro::test {
namespace {

const std::string kSheet = "h\r\n1\t2\t3\r\n";

std::string refusal(const std::string& output, const std::string& input)
{
    return "vellaro-convert: " + output + ": impossible d'écrire le fichier : il remplacerait " +
           "le fichier lu " + input + " ; rien n'a été écrit\n";
}

TEST(OutputsNeverInputs, ASheetNamedLikeAnOutputIsRefusedAndNothingIsWritten)
{
    const struct {
        const char* sheet;
        const char* options;
        const char* output;
    } cases[] = {
        {"x.BIN", "", "x.BIN"},       {"x.hex", "--ihex", "x.hex"},
        {"x.s19", "--srec", "x.s19"}, {"x.vcd", "--vcd", "x.vcd"},
        {"x.svg", "--svg", "x.svg"},  {"x.svg", "--ihex --srec --vcd --svg", "x.svg"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeBytes(dir / c.sheet, kSheet);
        const Outcome run = runConverter(dir.path(), std::string(c.options) + " " + c.sheet);
        EXPECT_EQ(run.status, 1) << c.sheet << " " << c.options;
        EXPECT_EQ(run.output, refusal(c.output, c.sheet)) << c.sheet << " " << c.options;
        EXPECT_EQ(readBytes(dir / c.sheet), kSheet) << c.sheet << " " << c.options;
        // Nothing at all: no image, no other file, no trace, no temporary file.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{c.sheet}) << c.sheet << " " << c.options;
    }
}

TEST(OutputsNeverInputs, AnOutputThatIsTheSheetUnderAnotherNameIsRefused)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", kSheet);
    fs::create_directory(dir / "sub");
    fs::create_hard_link(dir / "seq.txt", dir / "seq.hex");
    // The same sheet through a path of another spelling, and through a hard link.
    const Outcome run = runConverter(dir / "sub", "--ihex ../sub/.././seq.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, refusal("../sub/.././seq.hex", "../sub/.././seq.txt"));
    EXPECT_EQ(readBytes(dir / "seq.txt"), kSheet);
    EXPECT_FALSE(fs::exists(dir / "seq.BIN"));

    // Another file of the same bytes is not the sheet.
    fs::remove(dir / "seq.hex");
    writeBytes(dir / "seq.hex", kSheet);
    EXPECT_EQ(runConverter(dir.path(), "--ihex seq.txt").status, 0);
    EXPECT_EQ(fs::file_size(dir / "seq.BIN"), 4096u);
}

TEST(OutputsNeverInputs, ATraceThatWouldBeTheSheetIsPassedOverAndTheConversionGoesOn)
{
    TempDir dir;
    fs::copy_file(dataDir() / "sheets" / "fields.txt", dir / "debug.txt");
    const std::string sheet = readBytes(dir / "debug.txt");
    const Outcome run = runConverter(dir.path(), "debug.txt");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("vellaro-convert: debug.txt: note: la trace remplacerait la feuille "
                               "debug.txt ; elle n'est pas écrite\n",
                               0),
              0u)
        << run.output;
    EXPECT_EQ(readBytes(dir / "debug.txt"), sheet);
    EXPECT_EQ(readBytes(dir / "debug.BIN"), readBytes(dataDir() / "expected" / "fields.txt.BIN"));
}

/// Every file of @p folder, by name, with its bytes (a link by its target).
std::map<std::string, std::string> folderContents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        contents[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                                            : readBytes(entry.path());
    }
    return contents;
}

// An output of any sheet that is any input of the run stops the whole run
// before its first file: not one sheet of it is converted.
TEST(OutputsNeverInputs, AnOutputOfOneSheetThatIsAnotherInputRefusesTheWholeRun)
{
    const struct {
        const char* arguments;
        const char* output;
        const char* input;
    } cases[] = {
        {"a.txt a.BIN", "a.BIN", "a.BIN"},
        {"--ihex a.txt a.hex", "a.hex", "a.hex"},
        {"a.txt b.txt", "a.BIN", "b.txt"}, // b.txt is a link to a.BIN
        {"a.txt c.txt", "a.BIN", "c.txt"}, // c.txt is a hard link of a.BIN
        {"--ihex *", "a.BIN", "a.BIN"},    // what a shell gives for every file
        {"x.txt --srec a.txt ./a.s19", "a.s19", "./a.s19"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeBytes(dir / "a.txt", kSheet);
        writeBytes(dir / "x.txt", kSheet);
        writeBytes(dir / "a.BIN", std::string(4096, '\x55'));
        writeBytes(dir / "a.hex", ":00000001FF\n");
        writeBytes(dir / "a.s19", "S9030000FC\n");
        fs::create_symlink("a.BIN", dir / "b.txt");
        fs::create_hard_link(dir / "a.BIN", dir / "c.txt");
        const auto before = folderContents(dir.path());
        const Outcome run = runConverter(dir.path(), c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_EQ(run.output, refusal(c.output, c.input)) << c.arguments;
        EXPECT_EQ(folderContents(dir.path()), before) << c.arguments;
    }
}

// Run twice over "*.txt", the first run's trace is a sheet of the second: the
// trace is left out of the run, once, and every sheet still converts.
TEST(OutputsNeverInputs, ATraceThatWouldBeAnySheetOfTheRunIsLeftOutOfTheRun)
{
    TempDir dir;
    writeBytes(dir / "a.txt", kSheet);
    writeBytes(dir / "b.txt", kSheet);
    ASSERT_EQ(runConverter(dir.path(), "a.txt b.txt").status, 0);
    const std::string trace = readBytes(dir / "debug.txt");
    const Outcome run = runConverter(dir.path(), "a.txt b.txt debug.txt", "2>&1 >/dev/null");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string note = "vellaro-convert: debug.txt: note: la trace remplacerait la feuille "
                             "debug.txt ; elle n'est pas écrite\n";
    EXPECT_EQ(run.output.rfind(note, 0), 0u) << run.output;
    EXPECT_EQ(run.output.find(note, 1), std::string::npos) << run.output;
    EXPECT_EQ(readBytes(dir / "debug.txt"), trace);
    EXPECT_EQ(fs::file_size(dir / "debug.BIN"), 4096u);
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

TEST(OutputsNeverInputs, TheSameSheetNamedTwiceIsConvertedOnce)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", "h\r\nx\r\n");
    fs::create_hard_link(dir / "seq.txt", dir / "again.txt");
    const Outcome run = runConverter(dir.path(), "seq.txt ./seq.txt ../" +
                                                     dir.path().filename().string() + "/seq.txt");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "seq.txt:2:1: warning: champ sans chiffres : la case vaut 0 [no-digits]\n");
    // A hard link is the same sheet too, and its image would be another's name: once.
    const Outcome linked = runConverter(dir.path(), "seq.txt again.txt");
    EXPECT_EQ(linked.status, 0) << linked.output;
    EXPECT_FALSE(fs::exists(dir / "again.BIN"));
}

/// Mounts a file system whose folders compare names without case at @p where;
/// the reason when this machine cannot, empty when mounted.
std::string mountCaseFolding(const fs::path& where, const fs::path& imageFile)
{
    if (::geteuid() != 0)
        return "mounting needs root";
    const std::string quiet = " >/dev/null 2>&1";
    // tmpfs folds case itself (Linux 6.13 and later, with Unicode support)...
    if (std::system(
            ("mount -t tmpfs -o casefold tmpfs '" + where.string() + "'" + quiet).c_str()) == 0 &&
        std::system(("chattr +F '" + where.string() + "'" + quiet).c_str()) == 0)
        return {};
    // ... else an ext4 image made with casefold, on a loop device.
    const std::string image = imageFile.string();
    if (std::system(("truncate -s 8M '" + image + "' && mkfs.ext4 -q -O casefold '" + image + "'" +
                     quiet + " && mount -o loop '" + image + "' '" + where.string() + "'" + quiet)
                        .c_str()) == 0) {
        fs::create_directory(where / "f");
        if (std::system(("chattr +F '" + (where / "f").string() + "'" + quiet).c_str()) == 0)
            return {};
        std::system(("umount '" + where.string() + "'" + quiet).c_str());
    }
    return "the kernel folds case in neither tmpfs nor ext4 here (no casefold, no vfat)";
}

// In a folder that ignores case, "A.txt" and "a.TXT" are one sheet and
// "a.bin" is the image "a.BIN": the same rules hold there.
TEST(OutputsNeverInputs, AFolderThatIgnoresCaseComparesNamesWithoutCase)
{
    TempDir dir;
    const fs::path mounted = dir / "mnt";
    fs::create_directory(mounted);
    const std::string why = mountCaseFolding(mounted, dir / "casefold.img");
    if (!why.empty())
        GTEST_SKIP() << why;
    const fs::path folder = fs::exists(mounted / "f") ? mounted / "f" : mounted;
    writeBytes(folder / "A.txt", kSheet);
    writeBytes(folder / "a.bin", std::string(4096, '\x55'));
    const Outcome refused = runConverter(folder, "A.txt a.bin");
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_EQ(refused.output, refusal("A.BIN", "a.bin"));
    EXPECT_EQ(readBytes(folder / "a.bin"), std::string(4096, '\x55'));
    fs::remove(folder / "a.bin");
    const Outcome once = runConverter(folder, "A.txt a.TXT");
    EXPECT_EQ(once.status, 0) << once.output;
    EXPECT_EQ(fs::file_size(folder / "A.BIN"), 4096u);
    std::system(("umount '" + mounted.string() + "' >/dev/null 2>&1").c_str());
}

TEST(OutputsNeverInputs, DecodeNeverWritesOverTheDumpItReads)
{
    for (const char* options : {"--svg", "--vcd", "--vcd --svg"}) {
        TempDir dir;
        const std::string dump(4096, '\0');
        const char* name =
            std::string(options).find("svg") != std::string::npos ? "chip.svg" : "chip.vcd";
        writeBytes(dir / name, dump);
        const Outcome run =
            runConverter(dir.path(), std::string("--decode ") + options + " " + name);
        EXPECT_EQ(run.status, 1) << options;
        EXPECT_EQ(run.output, refusal(name, name)) << options;
        EXPECT_EQ(readBytes(dir / name), dump) << options;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << options;
    }
}

} // namespace
} // namespace vellaro::test

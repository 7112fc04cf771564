// SPDX-License-Identifier: MIT
// The conversion as it meets Windows names: drive letters, backslashes and
// slashes, spaces and letters outside the ANSI code page, names without an
// extension or with several dots, relative and drive-relative paths.

#include "LastFilePath.h"
#include "Messages.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

namespace vellaro::wintest {
namespace {

/// "{S}" stands for the scratch folder, "{D}" for its drive ("C:").
std::string expand(std::string text, const std::string& scratch)
{
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{S}", scratch},
          std::pair<std::string, std::string>{"{D}", scratch.substr(0, 2)}}) {
        for (auto at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

struct PathCase {
    const char* label;
    const char* fixture;   ///< sheet in tests/data/sheets, with its expected outputs
    const char* sheet;     ///< the path as the job is given it; the job runs in {S}\travail
    const char* sheetFile; ///< where that is, relative to {S}
    const char* imageFile; ///< where the image must appear, relative to {S}
};

void PrintTo(const PathCase& c, std::ostream* out)
{
    *out << c.label;
}

class WindowsPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(WindowsPaths, ImageBesideSheetAndTraceInCurrentFolder)
{
    const PathCase c = GetParam();
    ScratchFolder scratch;
    for (const char* folder : {"travail", "mes feuilles", "data.v2"})
        ASSERT_TRUE(makeFolder(scratch / folder));
    const std::string sheet = expand(c.sheet, scratch.path());
    const std::string sheetFile = scratch / c.sheetFile;
    const std::string imageFile = scratch / c.imageFile;
    ASSERT_TRUE(writeBytes(sheetFile, readBytes(fixture(std::string("sheets\\") + c.fixture))));
    writeBytes(imageFile, std::string(5000, 'x')); // an older, longer image is replaced whole

    JobRun run;
    {
        CurrentFolder inWork(scratch / "travail");
        run = runJob(sheet);
    }

    EXPECT_TRUE(run.errors().empty()) << run.errors().front();
    EXPECT_EQ(run.events.front(),
              std::string("title ") + messages::kTitlePrefix + "[" + sheet + "]");
    EXPECT_EQ(run.events.back(), std::string("status ") + messages::kFinished + sheet);
    EXPECT_EQ(readBytes(imageFile),
              readBytes(fixture(std::string("expected\\") + c.fixture + ".BIN")));
    EXPECT_EQ(readBytes(scratch / "travail\\debug.txt"),
              readBytes(fixture(std::string("expected\\") + c.fixture + ".debug.txt")));
    // Nothing else appeared beside the sheet: no temporary file, no trace.
    const std::string folder = imageFile.substr(0, imageFile.rfind('\\'));
    std::vector<std::string> expected{sheetFile.substr(sheetFile.rfind('\\') + 1),
                                      imageFile.substr(imageFile.rfind('\\') + 1)};
    if (folder == scratch / "travail")
        expected.push_back("debug.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsPaths,
    ::testing::Values(PathCase{"drive_and_backslashes", "fields.txt", "{S}\\mes feuilles\\seq.txt",
                               "mes feuilles\\seq.txt", "mes feuilles\\seq.BIN"},
                      PathCase{"forward_slashes_upper_case", "text-rules.txt",
                               "{S}/mes feuilles/SEQ.TXT", "mes feuilles\\SEQ.TXT",
                               "mes feuilles\\SEQ.BIN"},
                      PathCase{"no_extension", "noext", "{S}\\mes feuilles\\noext",
                               "mes feuilles\\noext", "mes feuilles\\noext.BIN"},
                      PathCase{"two_dots", "my.seq.txt", "{S}\\mes feuilles\\my.seq.txt",
                               "mes feuilles\\my.seq.txt", "mes feuilles\\my.seq.BIN"},
                      PathCase{"dot_in_folder_only", "long-line.txt", "{S}\\data.v2\\seq",
                               "data.v2\\seq", "data.v2\\seq.BIN"},
                      PathCase{"accented_name", "lines257.txt",
                               "{S}\\mes feuilles\\séquence été.txt",
                               "mes feuilles\\séquence été.txt", "mes feuilles\\séquence été.BIN"},
                      PathCase{"relative", "lines300.txt", "..\\mes feuilles\\rel.txt",
                               "mes feuilles\\rel.txt", "mes feuilles\\rel.BIN"},
                      PathCase{"drive_relative", "hold-step0.txt", "{D}local.txt",
                               "travail\\local.txt", "travail\\local.BIN"}),
    [](const auto& info) { return std::string(info.param.label); });

// The temporary image is longer than the image: near the length limit of plain
// names it must still be made, or a sheet that fits could not be converted.
TEST(WindowsPaths, ImageNearTheLengthLimitOfNames)
{
    ScratchFolder scratch;
    std::string folder = scratch.path();
    while (folder.size() < 220) {
        folder += "\\dossier " + std::to_string(folder.size());
        ASSERT_TRUE(makeFolder(folder)) << folder;
    }
    const std::string sheet = folder + "\\" + std::string(250 - folder.size(), 's') + ".txt";
    ASSERT_TRUE(writeBytes(sheet, readBytes(fixture("sheets\\fields.txt"))));
    const JobRun run = runJob(sheet, scratch / "debug.txt");
    EXPECT_TRUE(run.errors().empty()) << run.errors().front();
    EXPECT_EQ(readBytes(sheet.substr(0, sheet.size() - 4) + ".BIN"),
              readBytes(fixture("expected\\fields.txt.BIN")));
    EXPECT_EQ(namesIn(folder).size(), 2u);
}

TEST(WindowsPaths, MissingSheetIsReportedWithItsPathAndTouchesNothing)
{
    ScratchFolder scratch;
    const std::string sheet = scratch / "absent feuille.txt";
    JobRun run;
    {
        CurrentFolder inScratch(scratch.path());
        run = runJob(sheet);
    }
    ASSERT_EQ(run.errors().size(), 1u);
    EXPECT_EQ(run.errors()[0], std::string("error ") + messages::kCannotOpenSheet + sheet + " | " +
                                   messages::kOpenCaption);
    EXPECT_EQ(run.events.back(), std::string("status ") + messages::kFinished + sheet);
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"debug.txt"});
    EXPECT_EQ(readBytes(scratch / "debug.txt"),
              readBytes(fixture("expected\\missing-sheet.debug.txt")));
}

// The converter itself, started as Windows starts programs: the names reach
// it through the wide command line, so any file name works.
class Converter : public ::testing::Test {
protected:
    struct Result {
        DWORD exitCode = 0xFFFFFFFF;
        std::string errors;
    };

    static Result run(const std::string& arguments, const std::string& folder)
    {
        Result result;
        const std::string errorsPath = folder + "\\stderr.txt";
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const HANDLE errors = CreateFileW(wide(errorsPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                          &inherit, CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = errors;
        startup.hStdError = errors;
        PROCESS_INFORMATION process{};
        std::wstring commandLine = wide("\"" + converter() + "\" " + arguments);
        if (CreateProcessW(wide(converter()).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                           nullptr, wide(folder).c_str(), &startup, &process)) {
            WaitForSingleObject(process.hProcess, 60000);
            GetExitCodeProcess(process.hProcess, &result.exitCode);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        CloseHandle(errors);
        result.errors = readBytes(errorsPath);
        DeleteFileW(wide(errorsPath).c_str());
        return result;
    }

    /// Resolved once, while the current folder is still the one the tests started in.
    static const std::string& converter()
    {
        static const std::string path = [] {
            wchar_t full[MAX_PATH + 1];
            const DWORD length =
                GetFullPathNameW(wide(VELLARO_CONVERT).c_str(), MAX_PATH + 1, full, nullptr);
            return utf8(std::wstring(full, length));
        }();
        return path;
    }

    void SetUp() override { ASSERT_TRUE(exists(converter())) << converter(); }
};

TEST_F(Converter, ConvertsSheetsWhoseNamesLeaveTheAnsiCodePage)
{
    ScratchFolder scratch;
    const std::string first = scratch / "feuille Ω été.txt";
    const std::string second = scratch / "σειρά";
    ASSERT_TRUE(writeBytes(first, readBytes(fixture("sheets\\fields.txt"))));
    ASSERT_TRUE(writeBytes(second, readBytes(fixture("sheets\\noext"))));

    const Result result = run("\"" + first + "\" \"" + second + "\"", scratch.path());

    EXPECT_EQ(result.exitCode, 0u) << result.errors;
    EXPECT_EQ(readBytes(scratch / "feuille Ω été.BIN"),
              readBytes(fixture("expected\\fields.txt.BIN")));
    EXPECT_EQ(readBytes(scratch / "σειρά.BIN"), readBytes(fixture("expected\\noext.BIN")));
    // The trace is the last sheet's, in the folder the converter was started in.
    EXPECT_EQ(readBytes(scratch / "debug.txt"), readBytes(fixture("expected\\noext.debug.txt")));
}

TEST_F(Converter, ReportsAMissingSheetWithItsUtf8Name)
{
    ScratchFolder scratch;
    const std::string sheet = scratch / "absente é.txt";
    const Result result = run("\"" + sheet + "\"", scratch.path());
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_NE(result.errors.find("vellaro-convert: " + sheet +
                                 ": impossible d'ouvrir le fichier (il n'existe pas)"),
              std::string::npos)
        << result.errors;
}


TEST(LastFilePath, KeepsTheSheetPathInTheAnsiCodePage)
{
    if (::GetACP() != 1252)
        GTEST_SKIP() << "the ANSI code page here is " << ::GetACP() << ", not Windows-1252";
    ScratchFolder scratch;
    CurrentFolder inScratch(scratch.path());
    const std::string sheet = "caf\xc3\xa9 \xe2\x82\xac.txt"; // "café €.txt" in UTF-8
    ASSERT_TRUE(writeBytes(scratch / sheet, "h\n1\n"));
    runJob(sheet);
    // One byte each for "é" and "€", as Windows-1252 spells them.
    EXPECT_EQ(vellaro::LastFilePath().path(), "caf\xe9 \x80.txt");
}

} // namespace
} // namespace vellaro::wintest

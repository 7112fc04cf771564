// SPDX-License-Identifier: MIT
// The file rules where Windows says no: a read-only, locked or folder-shaped
// image, a read-only folder, a locked sheet, a full disk, links at our names.
// In every case the image is complete or untouched and no temporary file stays.

#include "Messages.h"
#include "WinTestSupport.h"
#include "platform/FileIO.h"
#include "platform/TemporaryName.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <windows.h>

namespace vellaro::wintest {
namespace {

const std::string kOldImage = "the previous image, kept byte for byte";

std::string createError(const std::string& image)
{
    return std::string("error ") + messages::kCannotCreateImage + image + " | " +
           messages::kOpenCaption;
}

class FileRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeBytes(sheet, readBytes(fixture("sheets\\fields.txt"))));
        ASSERT_TRUE(writeBytes(image, kOldImage));
    }

    /// Runs the job with the trace in the scratch folder.
    JobRun convert() { return runJob(sheet, scratch / "debug.txt"); }

    void expectOnlyOurFiles()
    {
        EXPECT_EQ(namesIn(scratch.path()),
                  (std::vector<std::string>{"debug.txt", "seq.BIN", "seq.txt"}));
    }

    ScratchFolder scratch;
    const std::string sheet = scratch / "seq.txt";
    const std::string image = scratch / "seq.BIN";
};

TEST_F(FileRules, ReadOnlyImageIsRefusedAndKept)
{
    ASSERT_TRUE(SetFileAttributesW(wide(image).c_str(), FILE_ATTRIBUTE_READONLY));
    const JobRun run = convert();
    EXPECT_EQ(run.errors(), std::vector<std::string>{createError(image)});
    EXPECT_EQ(run.events.back(), std::string("status ") + messages::kFinished + sheet);
    EXPECT_EQ(readBytes(image), kOldImage);
    EXPECT_NE(GetFileAttributesW(wide(image).c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    expectOnlyOurFiles();
}

TEST_F(FileRules, ImageLockedByAnotherProgramIsRefusedAndKept)
{
    // Held open for reading with no sharing at all, as an editor may hold it.
    const HANDLE lock =
        CreateFileW(wide(image).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const JobRun run = convert();
    CloseHandle(lock);
    EXPECT_EQ(run.errors(), std::vector<std::string>{createError(image)});
    EXPECT_EQ(readBytes(image), kOldImage);
    expectOnlyOurFiles();
}

TEST_F(FileRules, FolderAtTheImageNameIsRefused)
{
    ASSERT_TRUE(DeleteFileW(wide(image).c_str()));
    ASSERT_TRUE(makeFolder(image));
    const JobRun run = convert();
    EXPECT_EQ(run.errors(), std::vector<std::string>{createError(image)});
    EXPECT_EQ(GetFileAttributesW(wide(image).c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    expectOnlyOurFiles();
}

TEST_F(FileRules, LockedSheetCannotBeOpened)
{
    const HANDLE lock =
        CreateFileW(wide(sheet).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const JobRun run = convert();
    CloseHandle(lock);
    EXPECT_EQ(run.errors(),
              std::vector<std::string>{std::string("error ") + messages::kCannotOpenSheet + sheet +
                                       " | " + messages::kOpenCaption});
    EXPECT_EQ(readBytes(image), kOldImage);
}

// Only a file on disk is a sheet: a pipe waiting for its client or a device
// is refused at once, never read from.
TEST(SheetKinds, APipeOrADeviceIsRefusedAtOnce)
{
    const std::string pipeName =
        "\\\\.\\pipe\\vellaro-sheet-" + std::to_string(GetCurrentProcessId());
    const HANDLE pipe = CreateNamedPipeW(wide(pipeName).c_str(), PIPE_ACCESS_OUTBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    ScratchFolder scratch;
    for (const std::string& sheet : {pipeName, std::string("NUL")}) {
        const JobRun run = runJob(sheet, scratch / "debug.txt");
        EXPECT_EQ(run.errors(),
                  std::vector<std::string>{std::string("error ") + messages::kCannotOpenSheet +
                                           sheet + " | " + messages::kOpenCaption});
    }
    CloseHandle(pipe);
}

TEST_F(FileRules, SheetOpenInAnEditorIsStillRead)
{
    const HANDLE editor =
        CreateFileW(wide(sheet).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(editor, INVALID_HANDLE_VALUE);
    const JobRun run = convert();
    CloseHandle(editor);
    EXPECT_TRUE(run.errors().empty());
    EXPECT_EQ(readBytes(image), readBytes(fixture("expected\\fields.txt.BIN")));
}

TEST_F(FileRules, ReadOnlyTraceIsLeftAloneAndTheImageStillWritten)
{
    const std::string oldTrace = "an older trace";
    ASSERT_TRUE(writeBytes(scratch / "debug.txt", oldTrace));
    ASSERT_TRUE(SetFileAttributesW(wide(scratch / "debug.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    const JobRun run = convert();
    EXPECT_TRUE(run.errors().empty());
    EXPECT_EQ(readBytes(scratch / "debug.txt"), oldTrace);
    EXPECT_EQ(readBytes(image), readBytes(fixture("expected\\fields.txt.BIN")));
}

// Windows ignores the read-only attribute of a folder; what stops writing is
// its security. Wine keeps no security on files, so there the runner hands us
// a folder it made unwritable from the outside.
// The temporary image's name must fit wherever the image's own name does.
TEST(TemporaryImage, TheLongestNameTheFolderAcceptsConverts)
{
    ScratchFolder scratch;
    std::string stem;
    for (std::size_t length = 255; length > 4 && stem.empty(); --length)
        if (writeBytes(scratch / (std::string(length - 4, 's') + ".txt"), "probe"))
            stem.assign(length - 4, 's');
    ASSERT_FALSE(stem.empty());
    const std::string sheet = scratch / (stem + ".txt");
    ASSERT_TRUE(writeBytes(sheet, readBytes(fixture("sheets\\fields.txt"))));
    const JobRun run = runJob(sheet, scratch / "debug.txt");
    EXPECT_TRUE(run.errors().empty()) << run.errors().front();
    EXPECT_EQ(readBytes(scratch / (stem + ".BIN")), readBytes(fixture("expected\\fields.txt.BIN")));
}

// A temporary image left by a job that died is removed by the next conversion
// of that image, whatever the case of its name; a live job's, another image's
// and anything else stays.
TEST(TemporaryImage, ALeftoverOfTheImageIsRemovedAndNothingElse)
{
    ScratchFolder scratch;
    ASSERT_TRUE(writeBytes(scratch / "Seq.txt", readBytes(fixture("sheets\\fields.txt"))));
    const std::string leftover = temporaryName("seq.bin", 1);
    ASSERT_TRUE(writeBytes(scratch / leftover, std::string(4096, 'x')));
    const std::string live = temporaryName("seq.bin", 2);
    ASSERT_TRUE(writeBytes(scratch / live, "being written"));
    const HANDLE liveFile = CreateFileW(wide(scratch / live).c_str(), GENERIC_WRITE, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(liveFile, INVALID_HANDLE_VALUE);
    const std::vector<std::string> kept = {temporaryName("other.bin", 3),
                                           temporaryNamePrefix("seq.bin") + "not-a-copy",
                                           ".Seq.BIN.1234"};
    for (const auto& name : kept)
        ASSERT_TRUE(writeBytes(scratch / name, "keep"));
    ASSERT_TRUE(makeFolder(scratch / temporaryName("seq.bin", 4)));

    const JobRun run = runJob(scratch / "Seq.txt", scratch / "debug.txt");
    CloseHandle(liveFile);
    EXPECT_TRUE(run.errors().empty()) << run.errors().front();
    EXPECT_FALSE(exists(scratch / leftover));
    EXPECT_EQ(readBytes(scratch / live), "being written");
    for (const auto& name : kept)
        EXPECT_EQ(readBytes(scratch / name), "keep") << name;
    EXPECT_TRUE(exists(scratch / temporaryName("seq.bin", 4)));
    EXPECT_EQ(readBytes(scratch / "Seq.BIN").size(), 4096u);
}

// A file named relative to the current folder (the trace) stays in that folder
// when the current folder changes before the end, as the system's file dialogs
// change it: committed there, or removed there, never left behind.
TEST(TemporaryImage, ARelativeNameStaysInTheFolderItWasMadeIn)
{
    ScratchFolder first;
    ScratchFolder second;
    for (const bool commit : {false, true}) {
        std::unique_ptr<ReplacementFile> trace;
        {
            CurrentFolder inFirst(first.path());
            trace = ReplacementFile::create("debug.txt");
            ASSERT_NE(trace, nullptr);
            ASSERT_TRUE(trace->write("trace", 5));
        }
        CurrentFolder inSecond(second.path());
        if (commit) {
            EXPECT_TRUE(trace->commit());
        }
        trace.reset();
        EXPECT_EQ(namesIn(first.path()),
                  commit ? std::vector<std::string>{"debug.txt"} : std::vector<std::string>{});
        EXPECT_TRUE(namesIn(second.path()).empty());
    }
    EXPECT_EQ(readBytes(first / "debug.txt"), "trace");
}

TEST(ReadOnlyFolder, ImageCannotBeCreatedThere)
{
    const std::string folder = environment("VELLARO_READONLY_FOLDER");
    if (folder.empty())
        GTEST_SKIP() << "no read-only folder prepared (VELLARO_READONLY_FOLDER, holding seq.txt)";
    const std::string probe = folder + "\\probe.tmp";
    if (writeBytes(probe, "x")) {
        DeleteFileW(wide(probe).c_str());
        GTEST_FAIL() << folder << " is writable";
    }
    const std::vector<std::string> before = namesIn(folder);
    ScratchFolder traceFolder;
    const JobRun run = runJob(folder + "\\seq.txt", traceFolder / "debug.txt");
    EXPECT_EQ(run.errors(), std::vector<std::string>{createError(folder + "\\seq.BIN")});
    EXPECT_EQ(namesIn(folder), before);
}

// The runner mounts a small disk; filled up, the image write fails and the old
// image stays.
TEST(FullDisk, FailedWriteKeepsTheOldImage)
{
    const std::string folder = environment("VELLARO_SMALL_DISK");
    if (folder.empty())
        GTEST_SKIP() << "no small disk prepared (VELLARO_SMALL_DISK)";
    const std::string sheet = folder + "\\seq.txt";
    const std::string image = folder + "\\seq.BIN";
    ASSERT_TRUE(writeBytes(sheet, readBytes(fixture("sheets\\fields.txt"))));
    ASSERT_TRUE(writeBytes(image, kOldImage));
    {
        const HANDLE filler = CreateFileW(wide(folder + "\\filler").c_str(), GENERIC_WRITE, 0,
                                          nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(filler, INVALID_HANDLE_VALUE);
        const std::string block(4096, 'f');
        DWORD written = 0;
        while (
            WriteFile(filler, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) &&
            written > 0) {
        }
        while (WriteFile(filler, block.data(), 1, &written, nullptr) && written > 0) {
        }
        CloseHandle(filler);
    }
    ScratchFolder traceFolder;
    const JobRun run = runJob(sheet, traceFolder / "debug.txt");
    EXPECT_EQ(run.errors(),
              std::vector<std::string>{std::string("error ") + messages::kCannotWriteImage + image +
                                       " | " + messages::kWriteCaption});
    EXPECT_EQ(readBytes(image), kOldImage);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"filler", "seq.BIN", "seq.txt"}));
    for (const char* name : {"filler", "seq.BIN", "seq.txt"})
        DeleteFileW(wide(folder + "\\" + name).c_str());
}

// Windows names ignore case, and a hard link is one file under two names:
// neither may let the image or the trace replace the sheet.
TEST(OutputsNeverInputs, ASheetThatWouldBeItsOwnImageIsRefusedAndKept)
{
    ScratchFolder scratch;
    const std::string text = readBytes(fixture("sheets\\fields.txt"));
    ASSERT_TRUE(writeBytes(scratch / "seq.bin", text));
    ASSERT_TRUE(writeBytes(scratch / "other.txt", text));
    ASSERT_TRUE(CreateHardLinkW(wide(scratch / "other.BIN").c_str(),
                                wide(scratch / "other.txt").c_str(), nullptr));
    for (const char* name : {"seq.bin", "other.txt"}) {
        const std::string sheet = scratch / name;
        const std::string image = sheet.substr(0, sheet.rfind('.')) + ".BIN";
        const JobRun run = runJob(sheet, scratch / "debug.txt");
        EXPECT_EQ(run.errors(), std::vector<std::string>{
                                    std::string("error ") + messages::kCannotWriteImage + image +
                                    messages::kWouldReplaceInput + sheet +
                                    messages::kNothingWritten + " | " + messages::kOpenCaption});
        EXPECT_EQ(readBytes(sheet), text) << name;
    }
    EXPECT_EQ(namesIn(scratch.path()),
              (std::vector<std::string>{"other.BIN", "other.txt", "seq.bin"}));
}

TEST(OutputsNeverInputs, ATraceThatWouldBeTheSheetIsPassedOver)
{
    ScratchFolder scratch;
    const std::string text = readBytes(fixture("sheets\\fields.txt"));
    const std::string image = readBytes(fixture("expected\\fields.txt.BIN"));
    ASSERT_TRUE(writeBytes(scratch / "DEBUG.TXT", text));
    const CurrentFolder inScratch(scratch.path());
    const JobRun run = runJob(scratch / "DEBUG.TXT", "debug.txt");
    EXPECT_TRUE(run.errors().empty());
    EXPECT_EQ(readBytes(scratch / "DEBUG.TXT"), text);
    EXPECT_EQ(readBytes(scratch / "DEBUG.BIN"), image);
}

TEST(OutputsNeverInputs, SameFileIgnoresCaseAndFollowsTheFilesIdentity)
{
    ScratchFolder scratch;
    ASSERT_TRUE(writeBytes(scratch / "Seq.txt", "x"));
    ASSERT_TRUE(writeBytes(scratch / "copy.txt", "x"));
    ASSERT_TRUE(makeFolder(scratch / "sub"));
    ASSERT_TRUE(CreateHardLinkW(wide(scratch / "hard.BIN").c_str(),
                                wide(scratch / "Seq.txt").c_str(), nullptr));
    const std::string seq = scratch / "Seq.txt";
    EXPECT_TRUE(sameFile(seq, scratch / "SEQ.TXT"));
    EXPECT_TRUE(sameFile(seq, scratch / "sub\\..\\seq.txt"));
    EXPECT_TRUE(sameFile(seq, scratch.path() + "/seq.txt"));
    EXPECT_TRUE(sameFile(seq, scratch / "hard.BIN"));
    EXPECT_FALSE(sameFile(seq, scratch / "copy.txt"));
    EXPECT_FALSE(sameFile(seq, scratch / "Seq.BIN"));
    // Held open by another program with no sharing at all, it is still known.
    const HANDLE lock =
        CreateFileW(wide(seq).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(sameFile(scratch / "hard.BIN", seq));
    CloseHandle(lock);
}

// One conversion at a time holds an image's name, whatever the case it is
// spelt in. A mutex belongs to a thread, so the others ask from threads of
// their own, as other jobs would.
TEST(ImageName, HeldByOneAtATimeWhateverTheCase)
{
    ScratchFolder scratch;
    const auto takenFrom = [](const std::string& image) {
        bool taken = false;
        std::thread([&] { taken = ImageNameLock(image).tryAcquire(); }).join();
        return taken;
    };
    auto first = std::make_unique<ImageNameLock>(scratch / "Seq.BIN");
    ASSERT_TRUE(first->tryAcquire());
    EXPECT_FALSE(takenFrom(scratch / "seq.bin"));
    EXPECT_TRUE(takenFrom(scratch / "other.BIN"));
    first.reset();
    EXPECT_TRUE(takenFrom(scratch / "seq.bin"));
}

/// A real symbolic link at @p link, or an empty reason why none could be made.
std::string makeLink(const std::string& link, const std::string& target)
{
    if (!CreateSymbolicLinkW(wide(link).c_str(), wide(target).c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return "this system refuses to create symbolic links here (error " +
               std::to_string(GetLastError()) + ")";
    const DWORD attributes = GetFileAttributesW(wide(link).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return "this system made no reparse point for a symbolic link (Wine makes a plain file)";
    return {};
}

TEST(Links, TraceIsNeverWrittenThroughALink)
{
    ScratchFolder scratch;
    const std::string victim = scratch / "victim.txt";
    ASSERT_TRUE(writeBytes(victim, "keep me"));
    if (const std::string why = makeLink(scratch / "debug.txt", victim); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(writeBytes(scratch / "seq.txt", readBytes(fixture("sheets\\fields.txt"))));
    const JobRun run = runJob(scratch / "seq.txt", scratch / "debug.txt");
    EXPECT_TRUE(run.errors().empty());
    EXPECT_EQ(readBytes(victim), "keep me");
}

TEST(Links, ImageReplacesALinkAndLeavesItsTarget)
{
    ScratchFolder scratch;
    const std::string victim = scratch / "victim.BIN";
    ASSERT_TRUE(writeBytes(victim, "keep me"));
    ASSERT_TRUE(writeBytes(scratch / "seq.txt", readBytes(fixture("sheets\\fields.txt"))));
    if (const std::string why = makeLink(scratch / "seq.BIN", victim); !why.empty())
        GTEST_SKIP() << why;
    const JobRun run = runJob(scratch / "seq.txt", scratch / "trace.txt");
    EXPECT_TRUE(run.errors().empty());
    EXPECT_EQ(readBytes(victim), "keep me");
    EXPECT_EQ(GetFileAttributesW(wide(scratch / "seq.BIN").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT,
              0u);
    EXPECT_EQ(readBytes(scratch / "seq.BIN"), readBytes(fixture("expected\\fields.txt.BIN")));
}

} // namespace
} // namespace vellaro::wintest

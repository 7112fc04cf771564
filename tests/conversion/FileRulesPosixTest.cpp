// SPDX-License-Identifier: MIT
// The file rules where the operating system says no: folders and images that
// cannot be written, a full disk, and symbolic links planted at our names.

#include "Messages.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "platform/TemporaryName.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vellaro::test {
namespace {

const std::string kSheet = "h\n1\t2\t3\n";

std::string openError(const fs::path& image)
{
    return std::string("error ") + messages::kCannotCreateImage + image.string() + " | " +
           messages::kOpenCaption;
}

/// A small tmpfs mounted over a folder; root only.
class SmallDisk {
public:
    SmallDisk(const fs::path& folder, const char* size) : m_folder(folder)
    {
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0,
                            (std::string("size=") + size).c_str()) == 0;
        m_error = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& error() const { return m_error; }
    bool makeReadOnly()
    {
        return ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    /// Fills the disk so that the next write fails.
    void fill()
    {
        const int fd = ::open((m_folder / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }

private:
    fs::path m_folder;
    bool m_mounted = false;
    std::string m_error;
};

/// A folder in which no file can be created, by permissions or (for root) by a read-only mount.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& folder) : m_disk(folder, "1m")
    {
        if (::geteuid() != 0) {
            writeBytes(folder / "seq.txt", kSheet);
            m_ready = ::chmod(folder.c_str(), 0555) == 0;
            return;
        }
        if (!m_disk.mounted()) {
            m_reason = "cannot mount a tmpfs: " + m_disk.error();
            return;
        }
        writeBytes(folder / "seq.txt", kSheet);
        m_ready = m_disk.makeReadOnly();
        if (!m_ready)
            m_reason = "cannot remount read-only";
    }
    bool ready() const { return m_ready; }
    const std::string& reason() const { return m_reason; }

private:
    SmallDisk m_disk;
    bool m_ready = false;
    std::string m_reason;
};

TEST(FileRules, ReadOnlyFolderCannotTakeTheImage)
{
    TempDir dir;
    const fs::path folder = dir / "ro";
    fs::create_directory(folder);
    ReadOnlyFolder readOnly(folder);
    if (!readOnly.ready())
        GTEST_SKIP() << readOnly.reason();

    RecordingListener listener;
    runJob(folder / "seq.txt", listener, dir / "debug.txt");
    ASSERT_FALSE(listener.events.empty());
    EXPECT_EQ(listener.events.front(), openError(folder / "seq.BIN"));
    EXPECT_EQ(listener.events.back(), "reset after 0 steps");
    EXPECT_FALSE(fs::exists(folder / "seq.BIN"));
    EXPECT_TRUE(hiddenFiles(folder).empty());
}

TEST(FileRules, ReadOnlyImageIsNotReplaced)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", kSheet);
    writeBytes(dir / "seq.BIN", "old image");
    fs::permissions(dir / "seq.BIN", fs::perms::owner_read | fs::perms::group_read);

    RecordingListener listener;
    runJob(dir / "seq.txt", listener, dir / "debug.txt");
    ASSERT_FALSE(listener.events.empty());
    EXPECT_EQ(listener.events.front(), openError(dir / "seq.BIN"));
    EXPECT_EQ(readBytes(dir / "seq.BIN"), "old image");
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

TEST(FileRules, ImageKeepsThePermissionsOfTheOneItReplaces)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", kSheet);
    writeBytes(dir / "seq.BIN", "old image");
    fs::permissions(dir / "seq.BIN",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    RecordingListener listener;
    runJob(dir / "seq.txt", listener, dir / "debug.txt");
    EXPECT_EQ(fs::file_size(dir / "seq.BIN"), 4096u);
    EXPECT_EQ(fs::status(dir / "seq.BIN").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(FileRules, FullDiskIsAWriteErrorAndKeepsTheOldImage)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempDir dir;
    const fs::path folder = dir / "disk";
    fs::create_directory(folder);
    SmallDisk disk(folder, "64k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error();
    writeBytes(folder / "seq.txt", kSheet);
    writeBytes(folder / "seq.BIN", "old image");
    disk.fill();

    RecordingListener listener;
    runJob(folder / "seq.txt", listener, dir / "debug.txt");
    const std::string sheet = (folder / "seq.txt").string();
    const std::vector<std::string> expected = {
        "title Vellaro [" + sheet + "]",
        "disable",
        "status Transformation du fichier:" + sheet,
        "range 0 2",
        std::string("error ") + messages::kCannotWriteImage + (folder / "seq.BIN").string() +
            " | " + messages::kWriteCaption,
        "status Fin de la transformation du fichier:" + sheet,
        "enable",
        "reset after 2 steps"};
    EXPECT_EQ(listener.events, expected);
    EXPECT_EQ(readBytes(folder / "seq.BIN"), "old image");
    EXPECT_TRUE(hiddenFiles(folder).empty());
}

// The trace is written as the image is: a trace that cannot be written leaves
// the old one byte for byte, and the conversion goes on.
TEST(FileRules, ATraceThatCannotBeWrittenLeavesTheOldOneWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempDir dir;
    const fs::path folder = dir / "disk";
    fs::create_directory(folder);
    SmallDisk disk(folder, "64k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error();
    writeBytes(dir / "seq.txt", kSheet);
    writeBytes(folder / "debug.txt", "an older trace");
    disk.fill();

    RecordingListener listener;
    runJob(dir / "seq.txt", listener, folder / "debug.txt");
    for (const auto& event : listener.events)
        EXPECT_NE(event.rfind("error", 0), 0u) << event;
    // Whether the full disk refuses the new file or its first write, it is told.
    const std::string told = "trace " + (folder / "debug.txt").string() + " cannot ";
    EXPECT_EQ(std::count_if(listener.events.begin(), listener.events.end(),
                            [&](const std::string& event) { return event.rfind(told, 0) == 0; }),
              1)
        << ::testing::PrintToString(listener.events);
    EXPECT_EQ(readBytes(folder / "debug.txt"), "an older trace");
    EXPECT_TRUE(hiddenFiles(folder).empty());
    EXPECT_EQ(fs::file_size(dir / "seq.BIN"), 4096u);
}

// One conversion at a time holds an image's name; it is free again once let go.
TEST(FileRules, TheImageNameIsHeldByOneAtATime)
{
    TempDir dir;
    fs::create_directory(dir / "sub");
    auto first = std::make_unique<ImageNameLock>((dir / "seq.BIN").string());
    ImageNameLock second((dir / "sub" / ".." / "seq.BIN").string());
    ImageNameLock elsewhere((dir / "sub" / "seq.BIN").string());
    EXPECT_TRUE(first->tryAcquire());
    EXPECT_TRUE(first->tryAcquire()); // held already
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_TRUE(elsewhere.tryAcquire());
    first.reset();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(FileRules, LinkAtTheImageNameIsReplacedNotWrittenThrough)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", kSheet);
    writeBytes(dir / "precious", "someone else's file");
    fs::create_symlink(dir / "precious", dir / "seq.BIN");

    RecordingListener listener;
    runJob(dir / "seq.txt", listener, dir / "debug.txt");
    EXPECT_EQ(readBytes(dir / "precious"), "someone else's file");
    EXPECT_FALSE(fs::is_symlink(dir / "seq.BIN"));
    EXPECT_EQ(fs::file_size(dir / "seq.BIN"), 4096u);
}

TEST(FileRules, LinkAtTheTraceNameIsNotFollowed)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", kSheet);
    writeBytes(dir / "precious", "someone else's file");
    fs::create_symlink(dir / "precious", dir / "debug.txt");

    RecordingListener listener;
    runJob(dir / "seq.txt", listener, dir / "debug.txt");
    EXPECT_EQ(readBytes(dir / "precious"), "someone else's file");
    EXPECT_EQ(listener.events.back(), "reset after 2 steps"); // the job goes on without a trace
    EXPECT_EQ(fs::file_size(dir / "seq.BIN"), 4096u);
}

// A folder, or a FIFO that no one reads, at the trace's name: the job neither
// stops nor waits, shows no error and goes on without a trace, and the thing at
// the name stays.
TEST(FileRules, TraceThatCannotBeCreatedIsPassedOver)
{
    for (const bool fifo : {false, true}) {
        TempDir dir;
        writeBytes(dir / "seq.txt", kSheet);
        if (fifo)
            ASSERT_EQ(::mkfifo((dir / "debug.txt").c_str(), 0600), 0);
        else
            fs::create_directory(dir / "debug.txt");

        RecordingListener listener;
        runJob(dir / "seq.txt", listener, dir / "debug.txt");
        for (const auto& event : listener.events)
            EXPECT_NE(event.rfind("error", 0), 0u) << event;
        EXPECT_NE(std::find(listener.events.begin(), listener.events.end(),
                            "trace " + (dir / "debug.txt").string() + " cannot create"),
                  listener.events.end());
        EXPECT_EQ(listener.events.back(), "reset after 2 steps");
        EXPECT_EQ(fs::file_size(dir / "seq.BIN"), 4096u);
        EXPECT_EQ(fs::status(dir / "debug.txt").type(),
                  fifo ? fs::file_type::fifo : fs::file_type::directory);
    }
}

// Only a regular file is a sheet; nothing else may hold the job up.
TEST(FileRules, AFifoOrADeviceIsRefusedAtOnce)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "seq.txt").c_str(), 0600), 0);
    const fs::path sheets[] = {dir / "seq.txt", "/dev/null"};
    for (const fs::path& sheet : sheets) {
        auto listener = std::make_shared<RecordingListener>();
        auto control = std::make_shared<JobControl>();
        JobSettings settings;
        settings.control = control;
        settings.tracePath = (dir / "debug.txt").string();
        auto* job = new TLecture(sheet.string(), listener, settings);
        job->setFreeOnTerminate(true);
        job->resume();
        ASSERT_TRUE(control->waitFinished(std::chrono::seconds(20))) << sheet;
        ASSERT_FALSE(listener->events.empty()) << sheet;
        EXPECT_EQ(listener->events.front(), std::string("error ") + messages::kCannotOpenSheet +
                                                sheet.string() + " | " + messages::kOpenCaption);
    }
    EXPECT_FALSE(fs::exists(dir / "seq.BIN"));
}

// The temporary image's name must fit wherever the image's own name does.
TEST(FileRules, TheLongestNameTheFolderAcceptsConverts)
{
    TempDir dir;
    const long nameMax = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 4);
    const std::string stem(static_cast<std::size_t>(nameMax) - 4, 's');
    writeBytes(dir / (stem + ".txt"), kSheet);
    ASSERT_EQ(readBytes(dir / (stem + ".txt")), kSheet);
    RecordingListener listener;
    runJob(dir / (stem + ".txt"), listener, dir / "debug.txt");
    for (const auto& event : listener.events)
        EXPECT_NE(event.rfind("error", 0), 0u) << event;
    EXPECT_EQ(fs::file_size(dir / (stem + ".BIN")), 4096u);
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

// A temporary image left by a job that died is removed by the next conversion
// of that image; a live job's, another image's and anything else stays.
TEST(FileRules, ALeftoverOfTheImageIsRemovedAndNothingElse)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", kSheet);
    writeBytes(dir / "precious", "someone else's file");
    const std::string leftover = temporaryName("seq.BIN", 1);
    writeBytes(dir / leftover, std::string(4096, 'x'));
    const std::string live = temporaryName("seq.BIN", 2);
    writeBytes(dir / live, "being written");
    const int liveFd = ::open((dir / live).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    const std::vector<std::string> kept = {
        temporaryName("other.BIN", 3),                 // another image's
        temporaryNamePrefix("seq.BIN") + "not-a-copy", // not a name we give
        ".seq.BIN.1234",
        temporaryName("seq.BIN", 4), // a folder
        temporaryName("seq.BIN", 5), // a link
    };
    for (std::size_t i = 0; i < 3; ++i)
        writeBytes(dir / kept[i], "keep");
    fs::create_directory(dir / kept[3]);
    fs::create_symlink(dir / "precious", dir / kept[4]);

    RecordingListener listener;
    runJob(dir / "seq.txt", listener, dir / "debug.txt");
    ::close(liveFd);
    EXPECT_EQ(fs::file_size(dir / "seq.BIN"), 4096u);
    EXPECT_FALSE(fs::exists(dir / leftover));
    EXPECT_EQ(readBytes(dir / live), "being written");
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / name))) << name;
    EXPECT_EQ(readBytes(dir / "precious"), "someone else's file");
}

// One file under two names is one file, whatever the spelling or the link.
TEST(FileRules, SameFileByPathOrByIdentity)
{
    TempDir dir;
    writeBytes(dir / "seq.txt", kSheet);
    writeBytes(dir / "copy.txt", kSheet);
    fs::create_directory(dir / "sub");
    fs::create_hard_link(dir / "seq.txt", dir / "hard.BIN");
    fs::create_symlink(dir / "seq.txt", dir / "sub" / "link.BIN");
    const std::string seq = (dir / "seq.txt").string();
    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {seq, true},
        {(dir / "sub" / ".." / "." / "seq.txt").string(), true},
        {(dir / "hard.BIN").string(), true},
        {(dir / "sub" / "link.BIN").string(), true},
        {(dir / "copy.txt").string(), false},
        {(dir / "seq.BIN").string(), false}, // nothing there yet
        {(dir / "sub").string(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameFile(c.other, seq), c.same) << c.other;
        EXPECT_EQ(sameFile(seq, c.other), c.same) << c.other;
    }
    // Names with nothing behind them yet are one when they resolve alike.
    EXPECT_TRUE(sameFile((dir / "sub" / ".." / "new.BIN").string(), (dir / "new.BIN").string()));
    EXPECT_FALSE(sameFile((dir / "sub" / "new.BIN").string(), (dir / "new.BIN").string()));
}

/// Tells the parent process, through a pipe, that the job has read some lines.
class SignallingListener final : public RecordingListener {
public:
    explicit SignallingListener(int pipe) : m_pipe(pipe) {}
    void stepProgress() override
    {
        RecordingListener::stepProgress();
        if (steps == 10 && ::write(m_pipe, "r", 1) != 1)
            ::_exit(3);
    }

private:
    int m_pipe;
};

TEST(FileRules, KilledJobLeavesTheOldImageAndNoTemporaryFile)
{
    TempDir dir;
    fs::copy_file(dataDir() / "sheets" / "lines300.txt", dir / "seq.txt");
    writeBytes(dir / "seq.BIN", "old image");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A window's job, paced, that the process dies under.
        ::close(ready[0]);
        JobSettings settings;
        settings.tracePath = (dir / "debug.txt").string();
        auto* job = new TLecture((dir / "seq.txt").string(),
                                 std::make_shared<SignallingListener>(ready[1]), settings);
        job->resume();
        job->waitFor();
        ::_exit(2); // the job was meant to be killed before its end
    }
    ::close(ready[1]);
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(readBytes(dir / "seq.BIN"), "old image");
    EXPECT_EQ(hiddenFiles(dir.path()), std::vector<std::string>{});
}

} // namespace
} // namespace vellaro::test

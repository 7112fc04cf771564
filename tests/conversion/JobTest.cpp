// SPDX-License-Identifier: MIT
#include "JobControl.h"
#include "LastFilePath.h"
#include "Messages.h"
#include "PathParts.h"
#include "TestSupport.h"
#include "platform/FileIO.h"

#include <gtest/gtest.h>

#include <new>
#include <system_error>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace vellaro::test {
namespace {

using Events = std::vector<std::string>;

// One table for every name cut from a path: the image beside the sheet, the
// files beside the image and the names written inside them.
TEST(PathParts, FileNameStemAndFileBeside)
{
    // In each row folderPrefix and fileName joined give back path: the prefix keeps its closing
    // separator, or the drive colon on Windows, so nothing is lost in the cut.
    struct Case {
        const char* path;
        const char* folderPrefix;
        const char* fileName;
        const char* stem;
        const char* image;
    };
    // The extension starts at the last dot of the file name, so "my.seq.txt" has the stem
    // "my.seq". A dot in a folder does not count: "/data.v2/seq" has no extension and its image is
    // "/data.v2/seq.BIN".
    const Case cases[] = {
        {"seq.txt", "", "seq.txt", "seq", "seq.BIN"},
        {"my.seq.txt", "", "my.seq.txt", "my.seq", "my.seq.BIN"},
        {"seq", "", "seq", "seq", "seq.BIN"},
        {"seq.", "", "seq.", "seq", "seq.BIN"},
        {".BIN", "", ".BIN", "", ".BIN"},
        {"/home/u/mes feuilles/seq.TXT", "/home/u/mes feuilles/", "seq.TXT", "seq",
         "/home/u/mes feuilles/seq.BIN"},
        {"/data.v2/seq", "/data.v2/", "seq", "seq", "/data.v2/seq.BIN"},
        {"/seq.txt", "/", "seq.txt", "seq", "/seq.BIN"},
        {"a//seq.txt", "a//", "seq.txt", "seq", "a//seq.BIN"},
#ifdef _WIN32
        {"C:\\mes\\seq.txt", "C:\\mes\\", "seq.txt", "seq", "C:\\mes\\seq.BIN"},
        {"C:\\mes.d\\seq", "C:\\mes.d\\", "seq", "seq", "C:\\mes.d\\seq.BIN"},
        {"C:seq.txt", "C:", "seq.txt", "seq", "C:seq.BIN"},
        {"C:/mes\\d.v2/seq", "C:/mes\\d.v2/", "seq", "seq", "C:/mes\\d.v2/seq.BIN"},
        {"back\\slash.txt", "back\\", "slash.txt", "slash", "back\\slash.BIN"},
#else
        // A backslash is a letter of a POSIX name, like any other.
        {"back\\slash.txt", "", "back\\slash.txt", "back\\slash", "back\\slash.BIN"},
        {"C:seq.txt", "", "C:seq.txt", "C:seq", "C:seq.BIN"},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderPrefixOf(c.path), c.folderPrefix) << c.path;
        EXPECT_EQ(fileNameOf(c.path), c.fileName) << c.path;
        EXPECT_EQ(stemOf(c.path), c.stem) << c.path;
        // The extension carries its dot: "seq." splits into "seq" and ".", while "seq" has an
        // empty extension. Stem and extension must add up to the file name in both cases.
        EXPECT_EQ(c.stem + extensionOf(c.path), c.fileName) << c.path;
        EXPECT_EQ(imagePathFor(c.path), c.image) << c.path;
        // This starts from the image path, not the sheet path, so it also proves that an extension
        // is replaced and not appended: "my.seq.BIN" becomes "my.seq.vcd".
        EXPECT_EQ(withExtension(c.image, ".vcd"), std::string(c.folderPrefix) + c.stem + ".vcd")
            << c.path;
    }
}

// The image name is spelled out instead of being computed with imagePathFor, so a wrong name
// cannot agree with itself. The expected bytes are filed under the full sheet name: "my.seq.txt"
// writes "my.seq.BIN", which is compared with "my.seq.txt.BIN".
struct Golden {
    const char* sheet;
    const char* image;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Golden. Without it a failing case would be printed as the raw bytes of two pointers.
void PrintTo(const Golden& golden, std::ostream* out)
{
    *out << golden.sheet;
}

// The fixture holds no state; each instance only gets its Golden through GetParam().
class GoldenJob : public ::testing::TestWithParam<Golden> {};

// Image and trace, byte for byte, against files made by an independent model of the rules.
TEST_P(GoldenJob, ImageAndTraceMatchExpectedBytes)
{
    const Golden golden = GetParam();
    TempDir dir;
    // The job writes its image beside the sheet, so it works on a copy; run on the data folder
    // itself it would leave its output among the reference files.
    fs::copy_file(dataDir() / "sheets" / golden.sheet, dir / golden.sheet);
    RecordingListener listener;
    runJob(dir / golden.sheet, listener, dir / "debug.txt");

    EXPECT_EQ(readBytes(dir / golden.image),
              readBytes(dataDir() / "expected" / (std::string(golden.sheet) + ".BIN")));
    EXPECT_EQ(readBytes(dir / "debug.txt"),
              readBytes(dataDir() / "expected" / (std::string(golden.sheet) + ".debug.txt")));
    // Once the job is over, the folder may hold no hidden leftover beside the image and the trace.
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Sheets, GoldenJob,
                         ::testing::Values(Golden{"fields.txt", "fields.BIN"},
                                           Golden{"hold-step0.txt", "hold-step0.BIN"},
                                           Golden{"lines257.txt", "lines257.BIN"},
                                           Golden{"lines300.txt", "lines300.BIN"},
                                           Golden{"header-only.txt", "header-only.BIN"},
                                           Golden{"empty.txt", "empty.BIN"},
                                           Golden{"text-rules.txt", "text-rules.BIN"},
                                           Golden{"long-line.txt", "long-line.BIN"},
                                           Golden{"noext", "noext.BIN"},
                                           Golden{"my.seq.txt", "my.seq.BIN"}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, and the names must differ. "hold-step0.txt" becomes
                             // "hold_step0_txt", so two sheets that differ only in punctuation
                             // would collide.
                             std::string name = info.param.sheet;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Builds the notifications of a job that succeeds, in their order. Steps are not listed one by
// one: the recorder only counts them and gives the total in the reset event.
Events successEvents(const std::string& sheet, int range, int steps)
{
    return {"title Vellaro [" + sheet + "]",
            "disable",
            "status Transformation du fichier:" + sheet,
            "range 0 " + std::to_string(range),
            "status Fin de la transformation du fichier:" + sheet,
            "enable",
            "reset after " + std::to_string(steps) + " steps"};
}

// The range and the steps are kept apart because they come from different passes: the first counts
// the lines of the whole sheet, the second steps once per line it reads and may stop early.
struct SequenceCase {
    const char* sheet;
    int range;
    int steps;
};

TEST(JobNotifications, SequenceFollowsTheSheetLength)
{
    // The header line counts as well, which is why a sheet with only a header has range 1 and one
    // step, and an empty sheet has neither.
    const SequenceCase cases[] = {
        {"lines257.txt", 257, 257}, // 256 rows, the pass ends at end of file
        {"lines300.txt", 300, 258}, // the 258th read takes its step, then the pass ends
        {"header-only.txt", 1, 1},
        {"empty.txt", 0, 0},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps the image and trace of one sheet away from the next.
        TempDir dir;
        fs::copy_file(dataDir() / "sheets" / c.sheet, dir / c.sheet);
        RecordingListener listener;
        runJob(dir / c.sheet, listener, dir / "debug.txt");
        EXPECT_EQ(listener.events, successEvents((dir / c.sheet).string(), c.range, c.steps))
            << c.sheet;
    }
}

TEST(JobNotifications, MissingSheetReportsAndFinishes)
{
    TempDir dir;
    const std::string sheet = (dir / "absent.txt").string();
    RecordingListener listener;
    runJob(sheet, listener, dir / "debug.txt");

    // The title, "disable" and range are not sent when the sheet cannot be opened, but the three
    // closing notifications are, so a window gets the same ending as after a success.
    const Events expected = {
        std::string("error ") + messages::kCannotOpenSheet + sheet + " | " + messages::kOpenCaption,
        "status Fin de la transformation du fichier:" + sheet, "enable", "reset after 0 steps"};
    EXPECT_EQ(listener.events, expected);
    EXPECT_FALSE(fs::exists(dir / "absent.BIN"));
    // The trace is written even when there is no sheet to read, and its content is fixed too.
    EXPECT_EQ(readBytes(dir / "debug.txt"),
              readBytes(dataDir() / "expected" / "missing-sheet.debug.txt"));
}

TEST(JobNotifications, AFolderIsNotASheet)
{
    TempDir dir;
    // On POSIX systems a folder can often be opened like a file, and only reading it fails. The
    // job has to report it as a sheet that cannot be opened.
    fs::create_directory(dir / "seq.txt");
    RecordingListener listener;
    runJob(dir / "seq.txt", listener, dir / "debug.txt");
    ASSERT_FALSE(listener.events.empty());
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the path that follows is left unchecked.
    EXPECT_EQ(listener.events.front().rfind("error Impossible d'ouvrir le fichier ", 0), 0u);
    EXPECT_FALSE(fs::exists(dir / "seq.BIN"));
}

// The outcome carries the image as built, and says whether it reached the disk.
TEST(JobOutcome, CarriesTheBuiltImageOnceAndWhetherItWasWritten)
{
    // The plain recorder leaves no event for the outcome, so this one adds a marker to the same
    // list, which gives the outcome a place among the other notifications.
    struct OutcomeListener : RecordingListener {
        void conversionEnded(const ConversionOutcome& outcome) override
        {
            outcomes.push_back(outcome);
            // A finished job still sends the closing status, "enable" and reset after this marker,
            // so it must stand fourth from the end.
            events.push_back("outcome");
        }
        std::vector<ConversionOutcome> outcomes;
    };
    TempDir dir;
    fs::copy_file(dataDir() / "sheets" / "fields.txt", dir / "fields.txt");
    OutcomeListener converted;
    runJob(dir / "fields.txt", converted, dir / "debug.txt");
    ASSERT_EQ(converted.outcomes.size(), 1u);
    const ConversionOutcome& outcome = converted.outcomes.front();
    EXPECT_TRUE(outcome.imageWritten);
    EXPECT_EQ(outcome.sheetPath, (dir / "fields.txt").string());
    EXPECT_EQ(outcome.imagePath, (dir / "fields.BIN").string());
    // The image handed over in memory and the file on disk must be the same bytes, so a listener
    // can use the outcome without reading the file again.
    EXPECT_EQ(std::string(outcome.dataprog.begin(), outcome.dataprog.end()),
              readBytes(dir / "fields.BIN"));
    // Before the final status, so a window has the image when the label says it is done.
    EXPECT_EQ(converted.events.end()[-4], "outcome");

    // A job without a sheet also sends its outcome exactly once. A listener can therefore rely on
    // the call and has to look at imageWritten to learn how the job went.
    OutcomeListener missing;
    runJob(dir / "absent.txt", missing, dir / "debug.txt");
    ASSERT_EQ(missing.outcomes.size(), 1u);
    EXPECT_FALSE(missing.outcomes.front().imageWritten);
}

TEST(Job, SecondJobStartsFromAClearedTable)
{
    TempDir dir;
    // The first sheet fills 256 rows and the second has none. A value left over from the first job
    // would show up as a nonzero byte in the second image.
    fs::copy_file(dataDir() / "sheets" / "lines257.txt", dir / "a.txt");
    fs::copy_file(dataDir() / "sheets" / "header-only.txt", dir / "b.txt");
    RecordingListener listener;
    runJob(dir / "a.txt", listener, dir / "debug.txt");
    runJob(dir / "b.txt", listener, dir / "debug.txt");

    EXPECT_EQ(readBytes(dir / "b.BIN"), std::string(4096, '\0'));
    // Both jobs use the same trace path, and the result must equal the trace of the second sheet
    // alone: a new job replaces the trace and does not append to it.
    EXPECT_EQ(readBytes(dir / "debug.txt"),
              readBytes(dataDir() / "expected" / "header-only.txt.debug.txt"));
}

TEST(Job, ReplacesAnExistingImageWhole)
{
    TempDir dir;
    fs::copy_file(dataDir() / "sheets" / "fields.txt", dir / "fields.txt");
    // The old file is longer than the new image. If the job wrote over it in place without cutting
    // it, a tail of 'x' would remain and the comparison would fail.
    writeBytes(dir / "fields.BIN", std::string(10000, 'x'));
    RecordingListener listener;
    runJob(dir / "fields.txt", listener, dir / "debug.txt");
    EXPECT_EQ(readBytes(dir / "fields.BIN"), readBytes(dataDir() / "expected" / "fields.txt.BIN"));
}

TEST(Job, RecordsTheSheetPathKeepingTheTail)
{
    TempDir dir;
    writeBytes(dir / "x.txt", "h\n");
    LastFilePathBlock block;
    LastFilePathBlock::Bytes previous{};
    // Filling the block with a visible letter shows which bytes record() touches; on a zeroed
    // block an untouched tail and a cleared one would look alike.
    std::memset(previous.data(), 'Z', previous.size());
    block.assign(previous);

    JobSettings settings;
    // The settings hold a plain pointer, so the block has to outlive the job.
    settings.lastFilePath = &block;
    RecordingListener listener;
    runJob(dir / "x.txt", listener, dir / "debug.txt", settings);

    const std::string path = (dir / "x.txt").string();
    const auto bytes = block.bytes();
    EXPECT_EQ(block.path(), path);
    // Only the path and its closing zero are written. The byte after the zero and the last byte of
    // the block keep their 'Z', provided the temporary path is short enough to leave them free.
    EXPECT_EQ(bytes[path.size()], 0);
    EXPECT_EQ(bytes[path.size() + 1], 'Z');
    EXPECT_EQ(bytes[259], 'Z');
}

TEST(LastFilePathBlock, TooLongPathIsNotRecorded)
{
    LastFilePathBlock block;
    // The longest path that fits has 259 characters, with the closing zero in byte 259. One more
    // character is refused, and the path recorded before stays as it was.
    EXPECT_TRUE(block.record(std::string(259, 'a')));
    EXPECT_EQ(block.bytes()[259], 0);
    EXPECT_FALSE(block.record(std::string(260, 'b')));
    EXPECT_EQ(block.path(), std::string(259, 'a'));
    // This path has 8 characters, so its closing zero is byte 8 and byte 9 is the first that still
    // belongs to the old path.
    EXPECT_TRUE(block.record("C:\\x.txt"));
    EXPECT_EQ(block.path(), "C:\\x.txt");
    EXPECT_EQ(block.bytes()[9], 'a'); // the tail of the longer path stays
    // Clearing ends the path at byte 0 and does not wipe the rest: the colon of "C:" is still in
    // byte 1.
    block.clear();
    EXPECT_EQ(block.path(), "");
    EXPECT_EQ(block.bytes()[1], ':');
}

TEST(Job, SelfFreeingJobSignalsItsEnd)
{
    TempDir dir;
    fs::copy_file(dataDir() / "sheets" / "my.seq.txt", dir / "my.seq.txt");
    // The job runs on its own thread, so the listener and the control are shared with it instead
    // of being borrowed from this stack frame.
    auto listener = std::make_shared<RecordingListener>();
    auto control = std::make_shared<JobControl>();
    JobSettings settings;
    settings.control = control;
    settings.tracePath = (dir / "debug.txt").string();
    // The job deletes itself when it ends. The flag has to be set before resume(), and the pointer
    // must not be used afterwards, since the job may be gone at any moment.
    auto* job = new TLecture((dir / "my.seq.txt").string(), listener, settings);
    job->setFreeOnTerminate(true);
    job->resume();
    // The end is learned from the control, which this test co-owns, and not from the job. The
    // assertion stops the test on a timeout, so the events are not read while the job may still be
    // adding to them.
    ASSERT_TRUE(control->waitFinished(std::chrono::seconds(10)));
    EXPECT_EQ(listener->events.back(), "reset after 2 steps");
    EXPECT_EQ(readBytes(dir / "my.seq.BIN"), readBytes(dataDir() / "expected" / "my.seq.txt.BIN"));
}

/// Sheet bytes that fail to read after the first @p goodBytes of the second pass.
class FailingSheet final : public ByteSource {
public:
    // goodBytes must not exceed the length of the text, because read() uses it as the limit for
    // copying.
    FailingSheet(std::string bytes, std::size_t goodBytes)
        : m_bytes(std::move(bytes)), m_goodBytes(goodBytes)
    {
    }
    long long read(char* buffer, std::size_t size) override
    {
        const std::size_t limit = m_rewound ? m_goodBytes : m_bytes.size();
        // Only the second pass fails. In the first one the limit is the full length, so at the end
        // count becomes 0 and the reader sees an ordinary end of file.
        if (m_rewound && m_position >= limit)
            return -1;
        const std::size_t count = std::min(size, limit - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return static_cast<long long>(count);
    }
    // The first rewind marks the start of the second pass, and the mark is never taken back.
    bool rewind() override
    {
        m_position = 0;
        m_rewound = true;
        return true;
    }

private:
    std::string m_bytes;
    std::size_t m_goodBytes;
    std::size_t m_position = 0;
    bool m_rewound = false;
};

TEST(JobFailures, ReadErrorMidSheetIsReportedAndKeepsTheOldImage)
{
    TempDir dir;
    const std::string sheet = (dir / "seq.txt").string();
    writeBytes(dir / "seq.BIN", "old image");
    JobSettings settings;
    // The hook stands in for opening the file, so no seq.txt exists in the folder. The 7 good
    // bytes are the header "h\n", the row "1\t2\n" and the single character "3": the first pass
    // counts 4 lines, the second takes 2 steps and then fails inside the third line.
    settings.openSheet = [](const std::string&) {
        return std::make_unique<FailingSheet>("h\n1\t2\n3\t4\n5\t6\n", 7);
    };
    RecordingListener listener;
    runJob(sheet, listener, dir / "debug.txt", settings);

    const Events expected = {"title Vellaro [" + sheet + "]",
                             "disable",
                             "status Transformation du fichier:" + sheet,
                             "range 0 4",
                             std::string("error ") + messages::kCannotReadSheet + sheet + " | " +
                                 messages::kReadCaption,
                             "status Fin de la transformation du fichier:" + sheet,
                             "enable",
                             "reset after 2 steps"};
    EXPECT_EQ(listener.events, expected);
    EXPECT_EQ(readBytes(dir / "seq.BIN"), "old image");
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

/// Throws once, at the first call of the notification named @p at.
class ThrowingListener final : public RecordingListener {
public:
    explicit ThrowingListener(std::string at) : m_at(std::move(at)) {}
    void setTitle(const std::string& text) override
    {
        // The check comes before the base call here and in the overrides below, so the failing
        // notification leaves no event and a failing step is not counted.
        maybeThrow("title");
        RecordingListener::setTitle(text);
    }
    void setStatus(const std::string& text) override
    {
        maybeThrow("status");
        RecordingListener::setStatus(text);
    }
    void enableOpen(bool enabled) override
    {
        // One method carries two notifications, told apart by its argument, so each can be made to
        // fail alone.
        maybeThrow(enabled ? "enable" : "disable");
        RecordingListener::enableOpen(enabled);
    }
    void setProgressRange(std::int64_t minimum, std::int64_t maximum) override
    {
        maybeThrow("range");
        RecordingListener::setProgressRange(minimum, maximum);
    }
    void stepProgress() override
    {
        maybeThrow("step");
        RecordingListener::stepProgress();
    }
    void resetProgress() override
    {
        maybeThrow("reset");
        RecordingListener::resetProgress();
    }
    void showError(const std::string& message, const std::string& caption) override
    {
        maybeThrow("error");
        RecordingListener::showError(message, caption);
    }
    void conversionEnded(const ConversionOutcome&) override { maybeThrow("outcome"); }

private:
    void maybeThrow(const char* notification)
    {
        if (m_at == notification) {
            // Clearing the name makes the failure happen once. The job reports it and closes
            // through these same methods, so a lasting failure of "status" or "error" would hit
            // the ending as well.
            m_at.clear();
            throw std::runtime_error(std::string("no ") + notification);
        }
    }
    std::string m_at;
};

// However a notification fails, the job ends as a finished one does: the
// failure in the error box, "Ouvrir" enabled, the bar reset, the control told.
TEST(JobFailures, AThrowingListenerStillEndsTheJob)
{
    const char* const notifications[] = {"title", "disable", "status", "range", "step",
                                         "error", "outcome", "enable", "reset"};
    // Each literal becomes a std::string so that the comparisons with at below compare text and
    // not addresses.
    for (const std::string at : notifications) {
        TempDir dir;
        // A missing sheet is what makes the job show an error of its own.
        const bool sheetPresent = at != "error";
        if (sheetPresent)
            fs::copy_file(dataDir() / "sheets" / "fields.txt", dir / "seq.txt");
        writeBytes(dir / "seq.BIN", "old image");
        auto control = std::make_shared<JobControl>();
        JobSettings settings;
        settings.control = control;
        ThrowingListener listener(at);
        runJob(dir / "seq.txt", listener, dir / "debug.txt", settings);

        const std::string sheet = (dir / "seq.txt").string();
        // The iterator arithmetic on the next line needs at least four events.
        ASSERT_GE(listener.events.size(), 4u) << at;
        // Only the end is compared, because what comes before depends on where the failure struck.
        // If "enable" fails, the closing status has already been sent once and is sent again after
        // the error.
        const Events tail(listener.events.end() - 4, listener.events.end());
        const Events expected = {"error no " + at + " | " + messages::kJobFailedCaption,
                                 "status Fin de la transformation du fichier:" + sheet, "enable",
                                 "reset after " + std::to_string(listener.steps) + " steps"};
        EXPECT_EQ(tail, expected) << at;
        EXPECT_TRUE(control->finished()) << at;
        EXPECT_TRUE(hiddenFiles(dir.path()).empty()) << at;
        // Only the last notifications come after the image is in place.
        const bool imageReplaced = at == "outcome" || at == "enable" || at == "reset";
        // Both sides are truth values: a failure up to "step" must leave the old image, one from
        // "outcome" on must find it replaced.
        EXPECT_EQ(readBytes(dir / "seq.BIN") == "old image", !imageReplaced) << at;
    }
}

TEST(JobFailures, AnUnexpectedFailureIsToldInTheUsersWords)
{
    struct Thrower : RecordingListener {
        explicit Thrower(int kind) : m_kind(kind) {}
        void setTitle(const std::string&) override
        {
            // Kinds 0 and 1 give the job no text to show, one through an empty message and one by
            // throwing something that is not a std::exception. The other two have a type that the
            // job translates into its own wording.
            switch (m_kind) {
            case 0:
                throw std::runtime_error("");
            case 1:
                throw 42;
            case 2:
                throw std::bad_alloc();
            default:
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            }
        }
        int m_kind;
    };
    // Indexed by kind, so the order has to follow the cases of the switch above.
    const std::string told[] = {messages::kUnknownError, messages::kUnknownError,
                                messages::kOutOfMemory, messages::kOutOfResources};
    for (int kind = 0; kind < 4; ++kind) {
        TempDir dir;
        writeBytes(dir / "seq.txt", "h\n1\n");
        Thrower listener(kind);
        runJob(dir / "seq.txt", listener, dir / "debug.txt");
        ASSERT_FALSE(listener.events.empty());
        // The title is the first notification and throws without being recorded, so the error box
        // is the first event.
        EXPECT_EQ(listener.events.front(),
                  "error " + told[kind] + " | " + messages::kJobFailedCaption);
        EXPECT_FALSE(fs::exists(dir / "seq.BIN"));
    }
}

/// Cancels the job from inside its own step notification once @p atStep steps were sent.
class CancellingListener final : public RecordingListener {
public:
    CancellingListener(std::shared_ptr<JobControl> control, int atStep)
        : m_control(std::move(control)), m_atStep(atStep)
    {
    }
    void stepProgress() override
    {
        // The base class counts the step first, so the cancel falls within step number atStep. It
        // comes from the thread that sends the notifications, which makes the count exact.
        RecordingListener::stepProgress();
        if (steps == m_atStep)
            m_control->cancel();
    }

private:
    std::shared_ptr<JobControl> m_control;
    int m_atStep;
};

TEST(JobCancel, StopsSendingAndLeavesTheOldImage)
{
    TempDir dir;
    fs::copy_file(dataDir() / "sheets" / "lines300.txt", dir / "seq.txt");
    writeBytes(dir / "seq.BIN", "old image");
    auto control = std::make_shared<JobControl>();
    CancellingListener listener(control, 100);
    JobSettings settings;
    settings.control = control;
    runJob(dir / "seq.txt", listener, dir / "debug.txt", settings);

    // The sheet would allow 258 steps. A cancel differs from a failure in that no error, closing
    // status, "enable" or reset follows, yet the control is still told that the job finished.
    EXPECT_EQ(listener.steps, 100);
    EXPECT_EQ(listener.events.size(),
              4u); // title, disable, status, range: nothing after the cancel
    EXPECT_EQ(readBytes(dir / "seq.BIN"), "old image");
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
    EXPECT_TRUE(control->finished());
}

/// Waits in every step for a window that never answers, as a closing window would.
class StalledWindow final : public RecordingListener {
public:
    explicit StalledWindow(std::shared_ptr<JobControl> control) : m_control(std::move(control)) {}
    void stepProgress() override
    {
        RecordingListener::stepProgress();
        // Set before the wait begins and read by the test thread, hence atomic.
        entered = true;
        // The condition never becomes true, so only a cancel can end this wait.
        m_control->waitUntil([] { return false; });
    }
    std::atomic<bool> entered{false};

private:
    std::shared_ptr<JobControl> m_control;
};

TEST(JobCancel, ReleasesAWaitOnTheWindow)
{
    TempDir dir;
    fs::copy_file(dataDir() / "sheets" / "lines257.txt", dir / "seq.txt");
    auto control = std::make_shared<JobControl>();
    auto listener = std::make_shared<StalledWindow>(control);
    JobSettings settings;
    settings.control = control;
    settings.tracePath = (dir / "debug.txt").string();
    auto* job = new TLecture((dir / "seq.txt").string(), listener, settings);
    job->setFreeOnTerminate(true);
    job->resume();
    // Waits until the job is inside its first step. The cancel may still arrive just before
    // waitUntil() is entered, and the wait must end in that case too.
    while (!listener->entered)
        std::this_thread::yield();

    control->cancel();
    ASSERT_TRUE(control->waitFinished(std::chrono::seconds(10)));
    // The released step is the last one: the job sends no second step and writes no image.
    EXPECT_EQ(listener->steps, 1);
    EXPECT_FALSE(fs::exists(dir / "seq.BIN"));
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

} // namespace
} // namespace vellaro::test

// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include "MemorySource.h"
#include "SheetReader.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace vellaro::test {

// Gives the suites their scratch folders, file bytes, PATH lookup and job runs. A folder lives as
// long as its TempDir, and its name holds two random numbers so that test processes running side
// by side stay apart. runJob wraps the caller's listener, starts the job, waits for its thread and
// only then deletes it, so everything the job reported has reached the listener on return.
TempDir::TempDir()
{
    std::random_device entropy;
    m_path = fs::temp_directory_path() /
             ("vellaro-test-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
    fs::create_directories(m_path);
}

TempDir::~TempDir()
{
    // Every call below takes this error code, because an exception leaving a destructor would end
    // the whole test program.
    std::error_code ignored;
    // Tests may leave read-only folders behind; open them up before removing.
    for (auto it = fs::recursive_directory_iterator(m_path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    // The iterator visits what is in the folder but not the folder itself.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // An empty or missing file inserts nothing, and the result is an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary, closed at the end of this statement, so the bytes can be read
    // back at once.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path dataDir()
{
    return fs::path(VELLARO_TEST_DATA_DIR);
}

std::vector<std::string> hiddenFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    // The order of the entries is not specified, so a test expecting several names must sort them.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] == '.')
            names.push_back(name);
    }
    return names;
}

bool toolInstalled(const std::string& tool)
{
#ifdef _WIN32
    const char separator = ';';
    const std::string program = tool + ".exe";
#else
    const char separator = ':';
    const std::string& program = tool;
#endif
    const char* const path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, separator);) {
        std::error_code error;
        // An empty entry in the middle, as in "/bin::/usr/bin", stands for the current folder. A
        // path that does not exist gives a status that is no regular file, and the search goes on.
        const fs::file_status status =
            fs::status(fs::path(folder.empty() ? "." : folder) / program, error);
        if (fs::is_regular_file(status) &&
            (status.permissions() & (fs::perms::owner_exec | fs::perms::group_exec |
                                     fs::perms::others_exec)) != fs::perms::none)
            return true;
    }
    return false;
}

std::vector<std::string> jobReadsOf(const std::string& bytes, std::size_t chunk)
{
    MemorySource source(bytes, chunk);
    LineReader reader(source);
    LineBuffer line;
    std::vector<std::string> reads;
    // Anything but a line ends the loop, the end of the bytes and a failure alike.
    while (reader.readLine(line) == LineReader::Result::Line)
        reads.emplace_back(line.text.data(), line.length);
    return reads;
}

namespace {
/// Lets the test keep the listener it owns while the job holds a shared one.
class ForwardingListener final : public JobListener {
public:
    // Keeps a reference only, so the target must outlive the job.
    explicit ForwardingListener(JobListener& target) : m_target(target) {}
    void setTitle(const std::string& text) override { m_target.setTitle(text); }
    void setStatus(const std::string& text) override { m_target.setStatus(text); }
    void enableOpen(bool enabled) override { m_target.enableOpen(enabled); }
    void setProgressRange(std::int64_t minimum, std::int64_t maximum) override
    {
        m_target.setProgressRange(minimum, maximum);
    }
    void stepProgress() override { m_target.stepProgress(); }
    void resetProgress() override { m_target.resetProgress(); }
    void showError(const std::string& message, const std::string& caption) override
    {
        m_target.showError(message, caption);
    }
    void conversionEnded(const ConversionOutcome& outcome) override
    {
        m_target.conversionEnded(outcome);
    }
    void traceNotWritten(const TraceNote& note) override { m_target.traceNotWritten(note); }

private:
    JobListener& m_target;
};
} // namespace

void runJob(const fs::path& sheet, JobListener& listener, const fs::path& tracePath,
            JobSettings settings)
{
    // Overrides whatever pause and trace path the caller's settings held.
    settings.linePause = {};
    settings.tracePath = tracePath.string();
    auto* job = new TLecture(sheet.string(), std::make_shared<ForwardingListener>(listener),
                             std::move(settings));
    job->resume();
    // The wait must come before the delete, while the thread may still use the job.
    job->waitFor();
    delete job;
}

} // namespace vellaro::test

// SPDX-License-Identifier: MIT
#include "WinTestSupport.h"

#include "JobListener.h"
#include "TLecture.h"
#include "Utf16.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

namespace vellaro::wintest {

// Gives the Windows tests their helpers for files, folders, environment variables and running a
// job. Paths are UTF-8 strings throughout and are widened just before a Windows call, while names
// Windows returns are converted back. ScratchFolder and CurrentFolder undo their work in their
// destructors, so a CurrentFolder declared after the ScratchFolder it enters leaves that folder
// before removeTree deletes it. runJob carries one sheet through TLecture with a listener that
// turns calls into lines of text, and JobRun::errors picks the error lines out of them.
std::wstring wide(const std::string& utf8)
{
    return wideFromUtf8(utf8).value();
}

std::string utf8(const std::wstring& wide)
{
    return utf8FromWide(wide).value();
}

// A file that cannot be opened gives an empty string, just as an empty file does; exists tells the
// two apart. Sharing for reading and writing lets it read a file another handle has open for
// writing, if that handle shares reading.
std::string readBytes(const std::string& path)
{
    const HANDLE file =
        CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[65536];
    DWORD count = 0;
    while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
        bytes.append(buffer, count);
    CloseHandle(file);
    return bytes;
}

// An existing file is replaced. Empty input skips WriteFile and leaves an empty file.
bool writeBytes(const std::string& path, const std::string& bytes)
{
    const HANDLE file =
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok =
        bytes.empty() ||
        (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size());
    // CloseHandle comes first in the condition so that the handle is closed even after a failed
    // write.
    return CloseHandle(file) && ok;
}

// True for folders as well as files.
bool exists(const std::string& path)
{
    return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool makeFolder(const std::string& path)
{
    return CreateDirectoryW(wide(path).c_str(), nullptr) != 0;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(wide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileW has already delivered the first entry, hence the test at the end of the loop.
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(utf8(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Windows promises no order, and tests compare the whole list. The sort goes by byte value, so
    // "seq.BIN" comes before "seq.txt".
    std::sort(names.begin(), names.end());
    return names;
}

std::string dataDir()
{
    std::string path = VELLARO_TEST_DATA_DIR;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string fixture(const std::string& relative)
{
    return dataDir() + "\\" + relative;
}

std::string environment(const char* name)
{
    const DWORD size = GetEnvironmentVariableW(wide(name).c_str(), nullptr, 0);
    if (size == 0)
        return {};
    // The first call counts the terminator and the second does not: a value of 4 characters gives
    // 5, then 4, and the resize drops the extra one. Unset and empty variables both end as an
    // empty string.
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(wide(name).c_str(), value.data(), size));
    return utf8(value);
}

ScratchFolder::ScratchFolder()
{
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    std::string base = utf8(std::wstring(temp, length));
    if (!base.empty() && (base.back() == '\\' || base.back() == '/'))
        base.pop_back();
    std::random_device entropy;
    // The space and the accented letter make tests that use this folder exercise such paths too.
    m_path = base + "\\vellaro essai é " + std::to_string(entropy());
    makeFolder(m_path);
}

ScratchFolder::~ScratchFolder()
{
    removeTree(m_path);
}

void removeTree(const std::string& path)
{
    const std::wstring widePath = wide(path);
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // DeleteFileW refuses read-only files, and some tests leave one behind.
    SetFileAttributesW(widePath.c_str(), FILE_ATTRIBUTE_NORMAL);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(widePath.c_str());
        return;
    }
    // RemoveDirectoryW takes only an empty folder, so the contents go first.
    for (const auto& name : namesIn(path))
        removeTree(path + "\\" + name);
    RemoveDirectoryW(widePath.c_str());
}

CurrentFolder::CurrentFolder(const std::string& path)
{
    wchar_t previous[MAX_PATH + 1];
    // The call fills the buffer and returns the length before assign reads either.
    m_previous.assign(previous, GetCurrentDirectoryW(MAX_PATH + 1, previous));
    SetCurrentDirectoryW(wide(path).c_str());
}

CurrentFolder::~CurrentFolder()
{
    SetCurrentDirectoryW(m_previous.c_str());
}

std::vector<std::string> JobRun::errors() const
{
    std::vector<std::string> found;
    // Searching backwards from position 0 can match only at the start, so "error " inside a status
    // line is not counted.
    for (const auto& event : events)
        if (event.rfind("error ", 0) == 0)
            found.push_back(event);
    return found;
}

namespace {
// Progress and button calls are dropped, so tests compare only titles, statuses and errors.
class RecordingListener final : public JobListener {
public:
    void setTitle(const std::string& text) override { events.push_back("title " + text); }
    void setStatus(const std::string& text) override { events.push_back("status " + text); }
    void enableOpen(bool) override {}
    void setProgressRange(std::int64_t, std::int64_t) override {}
    void stepProgress() override {}
    void resetProgress() override {}
    void showError(const std::string& message, const std::string& caption) override
    {
        events.push_back("error " + message + " | " + caption);
    }
    std::vector<std::string> events;
};
} // namespace

JobRun runJob(const std::string& sheet, const std::string& tracePath)
{
    auto listener = std::make_shared<RecordingListener>();
    JobSettings settings;
    settings.linePause = {};
    settings.tracePath = tracePath;
    auto* job = new TLecture(sheet, listener, std::move(settings));
    job->resume();
    job->waitFor();
    delete job;
    // The events are copied after waitFor has returned; the shared listener is still held here
    // although the job is gone.
    return JobRun{listener->events};
}

} // namespace vellaro::wintest

// SPDX-License-Identifier: MIT
#include "WindowTestSupport.h"

#include "ProgressState.h"

#include <algorithm>
#include <utility>

namespace vellaro::testing {
// Stands in for the window and its thread in tests. RecordingView turns calls into lines of text
// that a test compares, while QueueDispatcher keeps posted calls until the test runs them on its
// own thread. The rest are small helpers for folders, paths and sheet text.
void RecordingView::showProgress(const ProgressState& progress)
{
    // What the bar is given.
    const ProgressBarSetting bar = progress.onBar();
    add("progress " + std::to_string(bar.minimum) + " " + std::to_string(bar.maximum) + " " +
        std::to_string(bar.position));
}

std::optional<std::string> RecordingView::runOpenDialog()
{
    add("dialog");
    // The prepared choice serves one dialog; the next gets nullopt unless the test sets another.
    return std::exchange(nextChoice, std::nullopt);
}

bool RecordingView::saw(const std::string& event) const
{
    return std::find(events.begin(), events.end(), event) != events.end();
}

std::vector<std::string> RecordingView::since(std::size_t first) const
{
    // Clamping makes a start beyond the end give an empty list.
    return {events.begin() + static_cast<std::ptrdiff_t>(std::min(first, events.size())),
            events.end()};
}

void QueueDispatcher::post(std::function<void()> call)
{
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    // Waiters have different conditions, a non-empty queue or a given count, so waking just one
    // could pick the wrong one.
    m_posted.notify_all();
}

std::optional<std::function<void()>>
QueueDispatcher::take(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before the deadline, so a queued call is returned even when the time
    // has passed.
    if (!m_posted.wait_until(lock, deadline, [this] { return !m_calls.empty(); }))
        return std::nullopt;
    std::function<void()> call = std::move(m_calls.front());
    m_calls.pop_front();
    return call;
}

std::size_t QueueDispatcher::runPending()
{
    std::size_t count = 0;
    // Calls run without the lock and may post more, which this loop also runs and counts.
    while (auto call = take(std::chrono::steady_clock::now())) {
        (*call)();
        ++count;
    }
    return count;
}

bool QueueDispatcher::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // One deadline covers all waits; a running call is not interrupted.
    while (!done()) {
        auto call = take(deadline);
        if (!call)
            return done();
        (*call)();
    }
    return true;
}

bool QueueDispatcher::waitQueued(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Counts calls still queued, not those already taken.
    return m_posted.wait_for(lock, timeout, [&] { return m_calls.size() >= count; });
}

CurrentFolderKeeper::~CurrentFolderKeeper()
{
    // An exception leaving a destructor would end the program, so failure is ignored.
    std::error_code ignored;
    std::filesystem::current_path(m_folder, ignored);
}

std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string sheetText(int rows)
{
    std::string text = "Pas";
    for (int page = 0; page < 16; ++page)
        text += "\tP" + std::to_string(page);
    text += "\r\n";
    for (int row = 0; row < rows; ++row) {
        // Values wrap at 128: row 127 reads 127, 0, 1 and so on to 14.
        for (int page = 0; page < 16; ++page)
            text += (page == 0 ? "" : "\t") + std::to_string((row + page) % 128);
        text += "\r\n";
    }
    return text;
}

} // namespace vellaro::testing

// SPDX-License-Identifier: MIT
#pragma once
// Shared by the tests of the window's rules: a view that records what it is
// told, a queue that stands in for the window's thread.

#include "Dispatcher.h"
#include "JobListener.h"
#include "MainWindowView.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vellaro::testing {

/// Every call of the rules as one line of text, in order.
class RecordingView final : public MainWindowView {
public:
    void showCaption(const std::string& text) override { add("caption " + text); }
    void showStatus(const std::string& text) override { add("status " + text); }
    void showOpenEnabled(bool enabled) override { add(enabled ? "open on" : "open off"); }
    void showProgress(const ProgressState& progress) override;
    void showErrorBox(const std::string& message, const std::string& caption) override
    {
        add("error " + message + " | " + caption);
    }
    void showStandardError(const std::string& text) override { add("standard error " + text); }
    /// Answers with nextChoice (then forgets it): nothing means "cancelled".
    std::optional<std::string> runOpenDialog() override;
    void offerInOpenDialog(const std::string& path) override { add("offer " + path); }
    void runAboutBox() override { add("about"); }
    void closeWindow() override { add("close"); }
    void openPatternEditor(const std::optional<std::string>& sheetPath) override
    {
        add("editor " + sheetPath.value_or("new"));
    }
    bool patternEditorMayClose() override
    {
        ++editorQuestions;
        return editorMayClose;
    }
    void closePatternEditor() override { ++editorClosings; }
    void createChronogramme() override { chronogramme.push_back("made"); }
    void showConversionEnded(const ConversionOutcome& outcome, const SheetFindings*) override
    {
        chronogramme.push_back("shows " + outcome.sheetPath);
    }
    void openChronogramme(bool onFindings) override
    {
        chronogramme.push_back(onFindings ? "open on findings" : "open");
    }
    /// What the Chronogramme window was told, kept apart from the events.
    std::vector<std::string> chronogramme;

    /// The findings notice's texts, kept apart from the events.
    void showFindingsNotice(const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> notices;

    bool editorMayClose = true;
    int editorQuestions = 0;
    int editorClosings = 0;

    std::optional<std::string> nextChoice;
    std::vector<std::string> events;

    /// Whether @p event was recorded.
    bool saw(const std::string& event) const;
    /// The events recorded from @p first on.
    std::vector<std::string> since(std::size_t first) const;

private:
    void add(std::string event) { events.push_back(std::move(event)); }
};

/// The window's thread as a queue the test runs itself.
class QueueDispatcher final : public Dispatcher {
public:
    void post(std::function<void()> call) override;

    /// Runs what is queued now, and what that queues; the number of calls run.
    std::size_t runPending();
    /// Runs calls as they arrive until @p done holds; false when @p timeout
    /// passes first.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));
    /// Waits until at least @p count calls are queued; false after @p timeout.
    bool waitQueued(std::size_t count,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    std::optional<std::function<void()>> take(std::chrono::steady_clock::time_point deadline);

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_calls;
};

/// Makes the current directory what it was at construction again at the end.
class CurrentFolderKeeper {
public:
    CurrentFolderKeeper() : m_folder(std::filesystem::current_path()) {}
    ~CurrentFolderKeeper();
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

private:
    std::filesystem::path m_folder;
};

/// @p path in UTF-8, as the rules take paths.
std::string utf8(const std::filesystem::path& path);

/// A sheet: a header line, then @p rows lines of 16 fields, CR LF ended.
std::string sheetText(int rows);

} // namespace vellaro::testing

// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The main window's behaviour, whatever toolkit draws it.

#include "JobListener.h"
#include "PatternEditorView.h"
#include "ProgressState.h"
#include "SheetFindings.h"
#include "TLecture.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellaro {

class Dispatcher;
class JobControl;
class MainWindowView;
class WindowJobListener;

/// Form1's rules: its commands, the setting loaded at show and saved at close,
/// the conversion jobs it starts and their notifications. A front end forwards
/// its window's events to the handlers below and draws what the view is told;
/// everything here runs on the window's thread.
///
/// Typical use by a front end:
/// - construct it with the window's view and dispatcher once the widgets exist;
/// - FormShow() just before the window first appears;
/// - FormClose() when asked to close: close only when it returns true;
/// - the menu and toolbar commands to Ouvrir1Click(), Quitter1Click(), APropos1Click();
/// - a file dropped on the window: acceptsDrop() while dragging, sheetDropped() on drop;
/// - a sheet named on the command line (see parseWindowCommandLine): sheetGivenAtStart()
///   once the window shows;
/// - destroy it before the widgets: a running job is cancelled and waited for.
/// What the window's command line asks for. Options come before "--".
struct WindowCommandLine {
    enum class Kind {
        Window,  ///< show the window, converting sheet when there is one
        Help,    ///< "--help": the usage on the console, no window
        Version, ///< "--version": the version on the console, no window
        Refused, ///< the usage error in text, on the console, no window
    };
    Kind kind = Kind::Window;
    std::optional<std::string> sheet;
    /// What the console shows for Help, Version and Refused, line ended.
    std::string text;
};

/// Reads the arguments after the program's name; @p version for "--version".
WindowCommandLine parseWindowCommandLine(const std::vector<std::string>& arguments,
                                         const std::string& version);

class MainWindowRules : public PatternEditorHost {
public:
    MainWindowRules(MainWindowView& view, Dispatcher& dispatcher);
    ~MainWindowRules() override;
    MainWindowRules(const MainWindowRules&) = delete;
    MainWindowRules& operator=(const MainWindowRules&) = delete;

    /// Loads the last-file setting, then sets the caption to "Vellaro "; a
    /// failure is shown in the standard error box and the caption stays. The
    /// open dialog offers the remembered sheet until a sheet is chosen.
    void FormShow();
    /// Asks the pattern editor about its unsaved changes, cancels a running
    /// job and saves the setting; true when the window may close, and then the
    /// editor is closed with it, without a second question. A failed save is shown and keeps
    /// the window open, but only once in a row, so a store that stays unwritable cannot hold it
    /// open for good.
    bool FormClose();
    /// Runs the open dialog and converts the confirmed sheet.
    void Ouvrir1Click();
    void Quitter1Click();
    void APropos1Click();
    /// Opens the Chronogramme window; offered once a conversion has ended.
    void Chronogramme1Click();
    /// The findings notice was clicked: the Chronogramme on its findings' list.
    void findingsNoticeClick();
    /// Opens the pattern editor on the last sheet converted, or on a new pattern.
    void Editeur1Click();

    /// The pattern editor's conversions: "Ouvrir"'s job, one at a time.
    bool canConvert() const override { return acceptsDrop(); }
    void convertSheet(const std::string& sheetPath) override { sheetDropped(sheetPath); }
    std::optional<std::string> sheetBeingConverted() const override;

    /// Whether a sheet dropped now would be taken: only while "Ouvrir" is
    /// offered, as one conversion runs at a time.
    bool acceptsDrop() const;
    /// Converts a dropped sheet as one chosen with "Ouvrir", offering it in the
    /// dialog next time; false (nothing done) when it is not taken.
    bool sheetDropped(const std::string& sheetPath);
    /// Converts the sheet the program was started with, as "Ouvrir" would; a
    /// relative name is taken from the folder the program started in.
    bool sheetGivenAtStart(const std::string& sheetPath);

    /// What the window shows now.
    bool openEnabled() const { return m_openEnabled; }
    const ProgressState& progress() const { return m_progress; }
    /// What the latest conversion that ran to its end produced, if any.
    const std::optional<ConversionOutcome>& lastOutcome() const { return m_lastOutcome; }
    /// The findings of that conversion's sheet; std::nullopt when it could not be read again.
    const std::optional<SheetFindings>& lastFindings() const { return m_lastFindings; }

    /// The running job's notifications, carried onto the window's thread.
    void applyTitle(const std::string& text);
    void applyStatus(const std::string& text);
    void applyOpenEnabled(bool enabled);
    void applyProgressRange(std::int64_t minimum, std::int64_t maximum);
    void applyProgressStep();
    void applyProgressReset();
    void applyError(const std::string& message, const std::string& caption);
    void applyConversionEnded(const ConversionOutcome& outcome,
                              std::optional<SheetFindings> findings);

private:
    void openChronogramme(bool onFindings);
    /// A job started here, while it may still be running.
    struct Job {
        std::shared_ptr<JobControl> control;
        std::shared_ptr<WindowJobListener> listener;
        std::string sheetPath;
    };

    void convertChosenSheet(const std::string& sheetPath);
    void startJob(const std::string& sheetPath);
    /// Cancels the jobs still running and waits for them, within a bound.
    void stopJobs();
    void showFailure(std::exception_ptr failure);

    MainWindowView& m_view;
    Dispatcher& m_dispatcher;
    std::vector<Job> m_jobs;
    bool m_openEnabled = true;
    ProgressState m_progress;
    std::optional<ConversionOutcome> m_lastOutcome;
    /// The last sheet whose image was written: the editor's, a failed one aside.
    std::optional<std::string> m_lastConvertedSheet;
    std::optional<SheetFindings> m_lastFindings;
    bool m_saveFailed = false;
    bool m_chronogrammeMade = false; ///< once made, the window follows every conversion
    /// A sheet was chosen, dropped or given in this run: the dialog offers it.
    bool m_sheetChosen = false;
    /// Owns nothing: the jobs' listeners hold it weakly, to drop calls still
    /// queued once this object is gone.
    std::shared_ptr<MainWindowRules> m_self;
};

} // namespace vellaro

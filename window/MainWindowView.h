// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// What the window's rules need of a front end's widgets.

#include <optional>
#include <string>

namespace vellaro {

struct ConversionOutcome;
struct ProgressState;
struct SheetFindings;

/// The widgets of Form1 as the rules drive them. Every call comes on the
/// window's thread. Texts are UTF-8; paths are spelt the platform's way
/// (native separators), as the open dialog gives them.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    /// The window caption, exactly as given.
    virtual void showCaption(const std::string& text) = 0;
    /// The text of Label1.
    virtual void showStatus(const std::string& text) = 0;
    /// Enables or greys the toolbar's "Ouvrir" button (ToolButton2), then the
    /// menu item Ouvrir1.
    virtual void showOpenEnabled(bool enabled) = 0;
    /// ProgressBar1's range and position.
    virtual void showProgress(const ProgressState& progress) = 0;

    /// A modal box owned by the application, with the error icon, @p message,
    /// @p caption and one OK button; returns once it is closed.
    virtual void showErrorBox(const std::string& message, const std::string& caption) = 0;
    /// The application's standard error box: @p text (already in the form
    /// standardErrorText gives) captioned with the application title; modal.
    virtual void showStandardError(const std::string& text) = 0;

    /// Runs OpenDialog1 (pre-filled with its previous choice); the confirmed
    /// file, or nothing when the user cancelled or the dialog failed.
    virtual std::optional<std::string> runOpenDialog() = 0;
    /// Makes @p path OpenDialog1's previous choice, pre-filled next time.
    virtual void offerInOpenDialog(const std::string& path) = 0;
    /// Shows the About box modally; returns once it is closed.
    virtual void runAboutBox() = 0;
    /// Closes the window the platform's way, which asks FormClose() first.
    virtual void closeWindow() = 0;

    /// Enables or greys the menu item Chronogramme1. A front end without the
    /// timing diagram may leave these four as they are.
    virtual void showChronogrammeEnabled(bool enabled) { (void)enabled; }
    /// The findings notice of the status bar's second panel: its text (see
    /// findingsNoticeText), empty to show nothing there.
    virtual void showFindingsNotice(const std::string& text) { (void)text; }
    /// A conversion ended: an open Chronogramme window follows it. @p findings
    /// is null when the sheet could not be read again.
    virtual void showConversionEnded(const ConversionOutcome& outcome,
                                     const SheetFindings* findings)
    {
        (void)outcome;
        (void)findings;
    }
    /// Makes the Chronogramme window, not shown yet; the rules then show it the
    /// last conversion through showConversionEnded(), once.
    virtual void createChronogramme() {}
    /// Shows the Chronogramme window made by createChronogramme(), or brings it
    /// forward; on its findings' list when @p onFindings.
    virtual void openChronogramme(bool onFindings) { (void)onFindings; }

    /// Opens the non-modal pattern editor on @p sheetPath (a new pattern when
    /// none), or brings it forward as it is. A front end without the editor
    /// may leave these three as they are.
    virtual void openPatternEditor(const std::optional<std::string>& sheetPath) { (void)sheetPath; }
    /// Before the main window closes: an open editor asks about its unsaved
    /// changes; false keeps both windows open.
    virtual bool patternEditorMayClose() { return true; }
    /// The main window is going: an open editor, already asked, goes with it
    /// without asking again, so the process ends with its last window.
    virtual void closePatternEditor() {}
};

} // namespace vellaro

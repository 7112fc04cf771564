// SPDX-License-Identifier: MIT
#pragma once

#include "ChronogrammeWindow.h"
#include "EditeurMotifs.h"
#include "ImageList.h"
#include "OpenDialog.h"
#include "WindowProcedure.h"
#include "WindowThreadQueue.h"

#include "MainWindowView.h"

#include <windows.h>

#include <memory>
#include <string>

namespace vellaro {
class MainWindowRules;
}

namespace vellaro::win32 {

class TAPropos;

/// The main window Form1: its widgets, drawn as the window's rules say, and
/// its window messages handed to those rules.
class TForm1 final : public MainWindowView {
public:
    explicit TForm1(HINSTANCE instance);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    ~TForm1();

    HWND handle() const { return m_window; }
    /// The window's font ("MS Sans Serif", 8 points), for its other windows too.
    HFONT font() const { return m_font; }
    /// Keyboard handling of the About box while it is shown (Tab, Enter, Escape).
    bool isAboutBoxMessage(MSG& message);

    /// Runs FormShow, then shows the window.
    void show(int showCommand);
    /// Converts the sheet named on the command line (UTF-8), as "Ouvrir" would.
    void convertAtStart(const std::string& sheetPath);

    // What the rules show and ask for, on this thread.
    void showCaption(const std::string& text) override;
    void showStatus(const std::string& text) override;
    void showOpenEnabled(bool enabled) override;
    void showProgress(const ProgressState& progress) override;
    void showErrorBox(const std::string& message, const std::string& caption) override;
    void showStandardError(const std::string& text) override;
    std::optional<std::string> runOpenDialog() override;
    void offerInOpenDialog(const std::string& path) override;
    void runAboutBox() override;
    void closeWindow() override;
    void showChronogrammeEnabled(bool enabled) override;
    void showFindingsNotice(const std::string& text) override;
    void showConversionEnded(const ConversionOutcome& outcome,
                             const SheetFindings* findings) override;
    void createChronogramme() override;
    void openChronogramme(bool onFindings) override;
    void openPatternEditor(const std::optional<std::string>& sheetPath) override;
    bool patternEditorMayClose() override;
    void closePatternEditor() override;

    /// The pattern editor while its window is open.
    TEditeurMotifs* editeurMotifs() const;

private:
    friend LRESULT CALLBACK windowProcedure<TForm1>(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void createToolBar();
    void createStatusBar();
    void addEditorCommand();
    void fitLabel();
    void createToolTips();
    void setToolTip(HWND tool, UINT_PTR id, const std::wstring& text);
    LRESULT toolTipText(NMHDR& header);
    /// The findings notice, drawn as a link in the second panel.
    void drawFindingsNotice(const DRAWITEMSTRUCT& item);
    bool overFindingsNotice() const;

    HINSTANCE m_instance;
    HWND m_window = nullptr;
    HWND m_toolBar = nullptr;
    HWND m_label = nullptr;
    HWND m_progressBar = nullptr;
    HWND m_statusBar = nullptr;
    HFONT m_font = nullptr;
    HFONT m_linkFont = nullptr;
    HWND m_toolTip = nullptr;
    std::wstring m_notice;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    TImageList m_imageList;
    TOpenDialog m_openDialog;
    // Made when first asked for: the first paint does without its windows.
    std::unique_ptr<TAPropos> m_about;
    // Created on first opening; it follows every conversion from then on.
    std::unique_ptr<ChronogrammeWindow> m_chronogramme;
    // Made at each opening; gone with its window, its changes saved or given up.
    std::unique_ptr<TEditeurMotifs> m_editeurMotifs;
    HACCEL m_shortcuts = nullptr;
    // The queue outlives the rules, which post to it until they are gone.
    WindowThreadQueue m_queue;
    std::unique_ptr<MainWindowRules> m_rules;
};

} // namespace vellaro::win32

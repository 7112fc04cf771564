#pragma once

#include "ImageList.h"
#include "OpenDialog.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace vellaro {
class JobControl;
}

namespace vellaro::win32 {

class TAPropos;
class Win32JobListener;
class WindowThreadQueue;

/// The main window Form1: "Ouvrir" starts a conversion job on the chosen sheet,
/// and the job's notifications land in the apply* functions on this thread.
class TForm1 {
public:
    explicit TForm1(HINSTANCE instance);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;
    ~TForm1();

    HWND handle() const { return m_window; }
    /// The window's font ("MS Sans Serif", 8 points), for its other windows too.
    HFONT font() const { return m_font; }
    /// The box that "A Propos" shows; created at start-up, after this window.
    void setAboutBox(TAPropos* about) { m_about = about; }

    /// Runs FormShow, then shows the window.
    void show(int showCommand);

    // The running job's notifications, carried out on the window's thread.
    void applyTitle(const std::wstring& text);
    void applyStatus(const std::wstring& text);
    void applyOpenEnabled(bool enabled);
    void applyProgressRange(int minimum, int maximum);
    void applyProgressStep();
    void applyProgressReset();
    void applyError(const std::wstring& message, const std::wstring& caption);

    void Ouvrir1Click();
    void Quitter1Click();
    void APropos1Click();

private:
    /// A job started here, while it may still be running.
    struct Job {
        std::shared_ptr<JobControl> control;
        std::shared_ptr<Win32JobListener> listener;
    };

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void createToolBar();
    void createStatusBar();
    void FormShow();
    /// Saves the setting; false when the window must stay open.
    bool FormClose();
    void startJob(const std::wstring& sheetPath);
    /// Cancels the jobs still running and waits for them, within a bound.
    void stopJobs();
    void fitLabel();
    LRESULT toolTipText(NMHDR& header);

    HINSTANCE m_instance;
    HWND m_window = nullptr;
    HWND m_toolBar = nullptr;
    HWND m_label = nullptr;
    HWND m_progressBar = nullptr;
    HWND m_statusBar = nullptr;
    HFONT m_font = nullptr;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    TImageList m_imageList;
    TOpenDialog m_openDialog;
    TAPropos* m_about = nullptr;
    std::shared_ptr<WindowThreadQueue> m_queue;
    std::vector<Job> m_jobs;
    bool m_saveFailed = false;
};

} // namespace vellaro::win32

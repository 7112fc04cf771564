#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

namespace Ui {
class TForm1;
}
class QLabel;

namespace vellaro {

class JobControl;
class TAPropos;
class TImageList;
class TOpenDialog;
class WindowJobListener;

/// The main window: "Ouvrir" starts a conversion job on the chosen sheet, and
/// the job's notifications land in the apply* functions on this thread.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// The box that "A Propos" shows; created at start-up, after this window.
    void setAboutBox(TAPropos* about) { m_about = about; }
    TAPropos* aboutBox() const { return m_about; }

    /// Showing the window for the first time runs FormShow before it appears.
    void setVisible(bool visible) override;

    // The running job's notifications, carried out on the window's thread.
    void applyTitle(const QString& text);
    void applyStatus(const QString& text);
    void applyOpenEnabled(bool enabled);
    void applyProgressRange(int minimum, int maximum);
    void applyProgressStep();
    void applyProgressReset();
    void applyError(const QString& message, const QString& caption);

public slots:
    void Ouvrir1Click();
    void Quitter1Click();
    void APropos1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    /// A sheet dropped on the window is converted as if chosen with "Ouvrir".
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// A job started here, while it may still be running.
    struct Job {
        std::shared_ptr<JobControl> control;
        std::shared_ptr<WindowJobListener> listener;
    };

    void FormShow();
    /// Saves the setting; false when the window must stay open.
    bool FormClose();
    /// A sheet chosen in the dialog or dropped on the window.
    void convertChosenSheet(const QString& sheetPath);
    void startJob(const QString& sheetPath);
    /// Cancels the jobs still running and waits for them, within a bound.
    void stopJobs();
    void buildToolBar();
    void buildStatusBar();
    void fitLabel();

    std::unique_ptr<Ui::TForm1> ui;
    TImageList* m_imageList = nullptr;
    TOpenDialog* m_openDialog = nullptr;
    TAPropos* m_about = nullptr;
    std::vector<Job> m_jobs;
    bool m_saveFailed = false;
};

} // namespace vellaro

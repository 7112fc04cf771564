#include "Unit1.h"
#include "ui_Unit1.h"

#include "About.h"
#include "Application.h"
#include "ErrorBox.h"
#include "ImageList.h"
#include "OpenDialog.h"
#include "Resources.h"
#include "WindowJobListener.h"

#include "Configuration.h"
#include "JobControl.h"
#include "Messages.h"
#include "TLecture.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <exception>

namespace vellaro {
namespace {

// How long closing waits for a cancelled job to close its files; a job stops
// within milliseconds of a cancel, so this bound is never reached in practice.
constexpr std::chrono::milliseconds kJobStopBound(2000);

// Toolbar images shown by "Ouvrir" and "A Propos".
constexpr int kOpenImage = 1;
constexpr int kAboutImage = 5;

/// The one local file a drag carries, or an empty string.
QString droppedSheet(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : QString();
}

QAction* firstSeparator(const QWidget& owner)
{
    const QList<QAction*> actions = owner.actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [](const QAction* action) { return action->isSeparator(); });
    return found == actions.end() ? nullptr : *found;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    applyFormFont(*this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    initResources();
    setWindowIcon(QIcon(QStringLiteral(":/images/mainicon.xpm")));
    ui->ClientArea->setBackgroundRole(QPalette::Button);
    ui->ClientArea->setAutoFillBackground(true);

    m_imageList = new TImageList(this);
    m_imageList->setObjectName(QStringLiteral("ImageList1"));
    m_openDialog = new TOpenDialog(this);
    m_openDialog->setObjectName(QStringLiteral("OpenDialog1"));
    if (QAction* separator = firstSeparator(*ui->Fichier1))
        separator->setObjectName(QStringLiteral("N2"));

    setAcceptDrops(true);
    buildToolBar();
    buildStatusBar();
    fitLabel();

    connect(ui->Ouvrir1, &QAction::triggered, this, &TForm1::Ouvrir1Click);
    connect(ui->ToolButton2Action, &QAction::triggered, this, &TForm1::Ouvrir1Click);
    connect(ui->Quitter1, &QAction::triggered, this, &TForm1::Quitter1Click);
    connect(ui->APropos1, &QAction::triggered, this, &TForm1::APropos1Click);
    connect(ui->ToolButton7Action, &QAction::triggered, this, &TForm1::APropos1Click);

    // Client area 374 x 217 below the menu bar; the border is fixed.
    setFixedSize(sizeHint());
    move(323, 185);
}

TForm1::~TForm1()
{
    stopJobs();
}

void TForm1::buildToolBar()
{
    QToolBar* bar = ui->ToolBar1;
    bar->setStyleSheet(
        QStringLiteral("QToolBar#ToolBar1 { border: none; border-top: 1px solid palette(mid);"
                       " padding: 0px; spacing: 0px; }"));
    // The bar centres its buttons: 2 px less at the bottom puts them 2 px below its top line.
    bar->layout()->setContentsMargins(0, 0, 0, 2);
    ui->ToolButton2Action->setIcon(m_imageList->icon(kOpenImage));
    ui->ToolButton7Action->setIcon(m_imageList->icon(kAboutImage));

    const auto nameButton = [bar](QAction* action, const char* name) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            button->setObjectName(QString::fromLatin1(name));
            button->setAutoRaise(false);
            button->setFixedSize(23, 22);
        }
    };
    nameButton(ui->ToolButton2Action, "ToolButton2");
    nameButton(ui->ToolButton7Action, "ToolButton7");
    if (QAction* separator = firstSeparator(*bar)) {
        if (QWidget* gap = bar->widgetForAction(separator)) {
            gap->setObjectName(QStringLiteral("ToolButton5"));
            gap->setFixedSize(8, 22);
        }
    }
}

void TForm1::buildStatusBar()
{
    QStatusBar* bar = ui->StatusBar1;
    bar->setSizeGripEnabled(false);
    for (int panel = 0; panel < 2; ++panel) {
        auto* label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(panel));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (panel == 0)
            label->setFixedWidth(50);
        bar->addWidget(label, panel == 0 ? 0 : 1);
    }
}

void TForm1::fitLabel()
{
    // The label grows with its text from its left edge, as the designer's auto-sized label does.
    QLabel* label = ui->Label1;
    label->resize(label->sizeHint().width(), label->height());
}

void TForm1::setVisible(bool visible)
{
    if (visible && !isVisible())
        FormShow();
    QMainWindow::setVisible(visible);
}

void TForm1::FormShow()
{
    try {
        settings::LoadConfiguration();
        setWindowTitle(QString::fromUtf8(messages::kTitlePrefix));
    } catch (const std::exception& failure) {
        showStandardError(QString::fromUtf8(failure.what()));
    }
}

bool TForm1::FormClose()
{
    stopJobs();
    try {
        settings::SaveConfiguration();
        return true;
    } catch (const std::exception& failure) {
        showStandardError(QString::fromUtf8(failure.what()));
        // A store that stays unwritable must not hold the window open for good:
        // the error is shown each time, and the second request closes.
        const bool closeAnyway = m_saveFailed;
        m_saveFailed = true;
        return closeAnyway;
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TForm1::Ouvrir1Click()
{
    if (!m_openDialog->execute(this))
        return;
    convertChosenSheet(QDir::toNativeSeparators(m_openDialog->fileName()));
}

void TForm1::convertChosenSheet(const QString& sheetPath)
{
    // As the platform's own dialog does, so the trace lands beside the sheet.
    QDir::setCurrent(QFileInfo(sheetPath).absolutePath());
    startJob(sheetPath);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    // Only while "Ouvrir" is offered: one conversion at a time.
    if (ui->Ouvrir1->isEnabled() && !droppedSheet(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QString sheetPath = droppedSheet(event->mimeData());
    if (!ui->Ouvrir1->isEnabled() || sheetPath.isEmpty())
        return;
    event->acceptProposedAction();
    m_openDialog->setFileName(sheetPath); // the dialog offers it next time, as a choice made there
    convertChosenSheet(sheetPath);
}

void TForm1::Quitter1Click()
{
    close();
}

void TForm1::APropos1Click()
{
    if (m_about)
        m_about->exec();
}

void TForm1::startJob(const QString& sheetPath)
{
    std::erase_if(m_jobs, [](const Job& job) { return job.control->finished(); });

    auto control = std::make_shared<JobControl>();
    auto listener = std::make_shared<WindowJobListener>(*this, control);
    m_jobs.push_back({control, listener});

    JobSettings settings;
    settings.control = control;
    auto* job = new TLecture(sheetPath.toStdString(), listener, std::move(settings));
    job->setFreeOnTerminate(true);
    job->resume();
}

void TForm1::stopJobs()
{
    bool interrupted = false;
    for (const Job& job : m_jobs) {
        if (job.control->finished())
            continue;
        interrupted = true;
        job.control->cancel();
        job.listener->detach();
    }
    const auto deadline = std::chrono::steady_clock::now() + kJobStopBound;
    for (const Job& job : m_jobs) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        job.control->waitFinished(std::max(left, std::chrono::milliseconds(0)));
    }
    m_jobs.clear();
    if (interrupted) {
        // The cancelled job sends nothing more: put the window back to idle in
        // case it stays open.
        applyOpenEnabled(true);
        applyProgressReset();
    }
}

void TForm1::applyTitle(const QString& text)
{
    // "[*]" is the title's modification mark; doubled, it shows as written.
    QString title = text;
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(title);
}

void TForm1::applyStatus(const QString& text)
{
    ui->Label1->setText(text);
    fitLabel();
}

void TForm1::applyOpenEnabled(bool enabled)
{
    ui->ToolButton2Action->setEnabled(enabled);
    ui->Ouvrir1->setEnabled(enabled);
}

void TForm1::applyProgressRange(int minimum, int maximum)
{
    QProgressBar* bar = ui->ProgressBar1;
    const int position = bar->value();
    bar->setRange(minimum, maximum);
    // The position stays where it was, within the new range.
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void TForm1::applyProgressStep()
{
    QProgressBar* bar = ui->ProgressBar1;
    const int next = bar->value() + 1;
    // Past the maximum the bar starts over, as a stepped bar does.
    bar->setValue(next > bar->maximum() ? bar->minimum() : next);
}

void TForm1::applyProgressReset()
{
    QProgressBar* bar = ui->ProgressBar1;
    bar->setValue(std::clamp(0, bar->minimum(), bar->maximum()));
}

void TForm1::applyError(const QString& message, const QString& caption)
{
    showErrorBox(message, caption);
}

} // namespace vellaro

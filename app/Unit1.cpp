// SPDX-License-Identifier: MIT
#include "Unit1.h"
#include "ui_Unit1.h"

#include "About.h"
#include "Application.h"
#include "Chronogramme.h"
#include "EditeurMotifs.h"
#include "ErrorBox.h"
#include "FormFont.h"
#include "ImageList.h"
#include "OpenDialog.h"
#include "QueuedDispatcher.h"
#include "Resources.h"
#include "ToolWindowPlacement.h"

#include "FindingsNotice.h"
#include "MainWindowRules.h"
#include "ProgressState.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace vellaro {
namespace {

// Toolbar images shown by "Ouvrir" and "A Propos".
constexpr int kOpenImage = 1;
constexpr int kAboutImage = 5;

/// The one local file a drag carries, or an empty string.
QString droppedSheet(const QMimeData* data)
{
    // Two files dropped together count as no sheet, just as a drag without any URL does.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    // Only the kind of URL is tested here, not whether the file exists or is a sheet; a web link
    // gives an empty string.
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : QString();
}

// Gives null when there is no separator, so callers test the result before using it.
QAction* firstSeparator(const QWidget& owner)
{
    const QList<QAction*> actions = owner.actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [](const QAction* action) { return action->isSeparator(); });
    return found == actions.end() ? nullptr : *found;
}

// A tooltip renders what looks like markup; the label shows its text as written.
QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping keeps "<" and "&" as typed, and white-space:pre keeps runs of spaces and stops the
    // text from wrapping.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    ui->setupUi(this);
    applyFormFont(*this);
    // CustomizeWindowHint turns the default title bar buttons off, so just those listed appear;
    // there is no maximize button, in keeping with the fixed size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    initResources();
    setWindowIcon(QIcon(QStringLiteral(":/images/mainicon.xpm")));
    ui->ClientArea->setBackgroundRole(QPalette::Button);
    // The background role alone paints nothing: a child widget fills its background only with this
    // on.
    ui->ClientArea->setAutoFillBackground(true);

    // The image list must exist before buildToolBar(), which takes its icons from it.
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
    // The rules take a reference to the dispatcher, so it is made first. It is both a child of the
    // window and held by a smart pointer: the pointer deletes it before the QObject base deletes
    // the remaining children, and a deleted child leaves its parent's list, so it is not freed
    // twice.
    m_dispatcher = std::make_unique<QueuedDispatcher>(*this);
    MainWindowView& view = *this;
    m_rules = std::make_unique<MainWindowRules>(view, *m_dispatcher);

    connect(ui->Ouvrir1, &QAction::triggered, this, &TForm1::Ouvrir1Click);
    connect(ui->ToolButton2Action, &QAction::triggered, this, &TForm1::Ouvrir1Click);
    connect(ui->Chronogramme1, &QAction::triggered, this, &TForm1::Chronogramme1Click);
    connect(ui->Editeur1, &QAction::triggered, this, &TForm1::Editeur1Click);
    connect(ui->Quitter1, &QAction::triggered, this, &TForm1::Quitter1Click);
    connect(ui->APropos1, &QAction::triggered, this, &TForm1::APropos1Click);
    connect(ui->ToolButton7Action, &QAction::triggered, this, &TForm1::APropos1Click);

    // Client area 374 x 217 below the menu bar; the border is fixed.
    setFixedSize(sizeHint());
    move(323, 185);
}

// Members are destroyed before the QObject base deletes child widgets, so an editor left to the
// base would outlive the rules it was given a reference to. Deleting it is harmless when it was
// never opened, the pointer then being null.
TForm1::~TForm1()
{
    // The editor converts through the rules, so it goes first; a running job
    // is stopped while the widgets it updates still exist.
    delete m_editeurMotifs;
    // Resetting by hand ends the rules while the dispatcher and the widgets are still there,
    // whatever the order in which the members are declared.
    m_rules.reset();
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

    // widgetForAction() gives the button the tool bar made for an action; the cast skips the step
    // if that widget is not a QToolButton. The button exists only once the action is in the bar.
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
        // showFindingsNotice() finds the second panel by this name, "StatusBar1Panel1", and
        // silently does nothing if it finds none, so the two must change together.
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(panel));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The first panel keeps 50 px; the second takes the rest through its stretch of 1 and
        // carries the link. This runs before m_rules is made, which is fine because the lambda
        // reads m_rules only when the link is clicked.
        if (panel == 0)
            label->setFixedWidth(50);
        else
            connect(label, &QLabel::linkActivated, this,
                    [this] { m_rules->findingsNoticeClick(); });
        bar->addWidget(label, panel == 0 ? 0 : 1);
    }
}

// Must run after every change of the label's text, since both the width and the tooltip are worked
// out from it.
void TForm1::fitLabel()
{
    // The label grows with its text from its left edge, as the designer's auto-sized label does.
    QLabel* label = ui->Label1;
    label->resize(label->sizeHint().width(), label->height());
    // The window's edge cuts a long path; the tooltip shows it whole.
    label->setToolTip(plainToolTip(fittedToScreen(label->text(), label->font(), true)));
}

// show() and hide() both come through here. FormShow() runs before the window appears, each time
// it goes from hidden to shown, and is not repeated by a show() on a window already visible.
void TForm1::setVisible(bool visible)
{
    if (visible && !isVisible())
        m_rules->FormShow();
    QMainWindow::setVisible(visible);
}

// Ignoring the event keeps the window open. closeWindow() goes through close() and so gets here as
// well: the rules are asked whichever way the closing starts.
void TForm1::closeEvent(QCloseEvent* event)
{
    if (m_rules->FormClose())
        event->accept();
    else
        event->ignore();
}

void TForm1::Ouvrir1Click()
{
    m_rules->Ouvrir1Click();
}

void TForm1::Quitter1Click()
{
    m_rules->Quitter1Click();
}

void TForm1::APropos1Click()
{
    m_rules->APropos1Click();
}

void TForm1::Chronogramme1Click()
{
    m_rules->Chronogramme1Click();
}

void TForm1::Editeur1Click()
{
    m_rules->Editeur1Click();
}

// A drag not accepted here brings no drop event, so files are refused while the rules take none.
void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_rules->acceptsDrop() && !droppedSheet(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// The path is read again, as nothing is kept from the drag's entry, and the rules' answer to the
// drop itself decides whether it is accepted.
void TForm1::dropEvent(QDropEvent* event)
{
    if (m_rules->sheetDropped(droppedSheet(event->mimeData()).toStdString()))
        event->acceptProposedAction();
}

void TForm1::convertAtStart(const QString& sheetPath)
{
    m_rules->sheetGivenAtStart(QDir::toNativeSeparators(sheetPath).toStdString());
}

void TForm1::applyTitle(const QString& text)
{
    m_rules->applyTitle(text.toStdString());
}

void TForm1::showCaption(const std::string& text)
{
    // "[*]" is the title's modification mark; doubled, it shows as written.
    QString title = QString::fromStdString(text);
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(title);
}

void TForm1::showStatus(const std::string& text)
{
    ui->Label1->setText(QString::fromStdString(text));
    fitLabel();
}

// Both ways to open a sheet, the menu's and the tool bar's, change together, and the pattern
// editor is told when there is one.
void TForm1::showOpenEnabled(bool enabled)
{
    ui->ToolButton2Action->setEnabled(enabled);
    ui->Ouvrir1->setEnabled(enabled);
    if (m_editeurMotifs != nullptr)
        m_editeurMotifs->conversionStateChanged();
}

void TForm1::showProgress(const ProgressState& progress)
{
    QProgressBar* bar = ui->ProgressBar1;
    const ProgressBarSetting setting = progress.onBar();
    // The range goes first because QProgressBar ignores a value outside its current range: going
    // from 0–10 to 0–100 with a position of 50, setting the value first would lose it.
    bar->setRange(setting.minimum, setting.maximum);
    bar->setValue(setting.position);
}

void TForm1::showErrorBox(const std::string& message, const std::string& caption)
{
    // The namespace is needed: inside the class the plain name finds this member and hides the
    // free function.
    vellaro::showErrorBox(QString::fromStdString(message), QString::fromStdString(caption));
}

void TForm1::showStandardError(const std::string& text)
{
    vellaro::showStandardError(QString::fromStdString(text));
}

std::optional<std::string> TForm1::runOpenDialog()
{
    if (!m_openDialog->execute(this))
        return std::nullopt;
    return QDir::toNativeSeparators(m_openDialog->fileName()).toStdString();
}

void TForm1::offerInOpenDialog(const std::string& path)
{
    m_openDialog->setFileName(QString::fromStdString(path));
}

void TForm1::runAboutBox()
{
    if (m_about)
        m_about->exec();
}

void TForm1::closeWindow()
{
    close();
}

void TForm1::showChronogrammeEnabled(bool enabled)
{
    ui->Chronogramme1->setEnabled(enabled);
}

void TForm1::showFindingsNotice(const std::string& text)
{
    auto* panel = ui->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusBar1Panel1"));
    if (panel == nullptr)
        return;
    // An empty text takes the notice away, its link and tooltip included.
    if (text.empty()) {
        panel->setTextFormat(Qt::PlainText);
        panel->clear();
        panel->setToolTip({});
        return;
    }
    // A link: one click reaches the list of findings.
    panel->setTextFormat(Qt::RichText);
    // The notice is escaped because the label now reads markup. The link's target is never looked
    // at: the click handler takes no argument, so it just has to make the text clickable.
    panel->setText(QStringLiteral("<a href=\"#findings\">%1</a>")
                       .arg(QString::fromStdString(text).toHtmlEscaped()));
    panel->setToolTip(QString::fromUtf8(kFindingsNoticeHint));
}

void TForm1::showConversionEnded(const ConversionOutcome& outcome, const SheetFindings* findings)
{
    // The findings are copied into the optional, and a null pointer becomes an empty one.
    if (m_chronogramme != nullptr)
        m_chronogramme->showConversion(outcome, findings ? std::optional(*findings) : std::nullopt);
}

// Until this has run, openChronogramme() and showConversionEnded() do nothing.
void TForm1::createChronogramme()
{
    m_chronogramme = new TChronogramme(this);
}

void TForm1::openChronogramme(bool onFindings)
{
    if (m_chronogramme == nullptr)
        return;
    m_chronogramme->open();
    if (onFindings)
        m_chronogramme->focusFindings();
}

// The sheet path counts only at the first call, which creates and starts the editor. Later calls
// leave its content and its place alone and just bring it forward.
void TForm1::openPatternEditor(const std::optional<std::string>& sheetPath)
{
    if (m_editeurMotifs == nullptr) {
        m_editeurMotifs = new TEditeurMotifs(this, *m_rules);
        m_editeurMotifs->start(sheetPath);
        // Placed before it is first shown, while it may have no frame of its own;
        // placeBesideParent() then reckons with this window's frame.
        placeBesideParent(*m_editeurMotifs);
    }
    m_editeurMotifs->show();
    // show() does nothing for a window already visible, so raising and activating are what bring
    // it back from behind another.
    m_editeurMotifs->raise();
    m_editeurMotifs->activateWindow();
}

TEditeurMotifs* TForm1::editeurMotifs() const
{
    return m_editeurMotifs;
}

// With no editor there is nothing to hold up the closing, so the answer is yes.
bool TForm1::patternEditorMayClose()
{
    return m_editeurMotifs == nullptr || m_editeurMotifs->mayClose();
}

// Asks nothing itself: a caller that must respect the editor's answer calls
// patternEditorMayClose() first.
void TForm1::closePatternEditor()
{
    if (m_editeurMotifs != nullptr)
        m_editeurMotifs->closeUnasked();
}

} // namespace vellaro

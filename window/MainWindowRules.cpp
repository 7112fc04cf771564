// SPDX-License-Identifier: MIT
#include "MainWindowRules.h"

#include "Configuration.h"
#include "FailureMessage.h"
#include "FindingsNotice.h"
#include "JobControl.h"
#include "MainWindowView.h"
#include "Messages.h"
#include "StandardError.h"
#include "WindowJobListener.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

namespace vellaro {
namespace {

// How long closing waits for a cancelled job to close its files; a job stops
// within milliseconds of a cancel, so this bound is never reached in practice.
constexpr std::chrono::milliseconds kJobStopBound(2000);

std::filesystem::path pathFromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

/// Makes the sheet's folder the current one, as the platform's own open dialog
/// does, so the trace lands beside the sheet; a folder that cannot be entered
/// leaves the current one, and the job then reports what it cannot open.
void enterFolderOf(const std::string& sheetPath)
{
    std::error_code failure;
    const std::filesystem::path sheet = std::filesystem::absolute(pathFromUtf8(sheetPath), failure);
    if (!failure)
        std::filesystem::current_path(sheet.parent_path(), failure);
}

} // namespace

MainWindowRules::MainWindowRules(MainWindowView& view, Dispatcher& dispatcher)
    : m_view(view), m_dispatcher(dispatcher), m_self(this, [](MainWindowRules*) {})
{
}

MainWindowRules::~MainWindowRules()
{
    stopJobs();
}

void MainWindowRules::FormShow()
{
    try {
        settings::LoadConfiguration();
        // The setting keeps the path as the system's single-byte calls spell it.
        const std::string remembered = LastFilePath().path();
        if (!m_sheetChosen && !remembered.empty())
            m_view.offerInOpenDialog(pathFromSystemNarrow(remembered));
        m_view.showCaption(messages::kTitlePrefix);
    } catch (const std::exception&) {
        showFailure(std::current_exception());
    }
}

bool MainWindowRules::FormClose()
{
    if (!m_view.patternEditorMayClose())
        return false;
    stopJobs();
    bool closing = true;
    try {
        settings::SaveConfiguration();
    } catch (const std::exception&) {
        showFailure(std::current_exception());
        // A store that stays unwritable must not hold the window open for good:
        // the error is shown each time, and the second request closes.
        closing = m_saveFailed;
        m_saveFailed = true;
    }
    if (closing)
        m_view.closePatternEditor();
    return closing;
}

void MainWindowRules::Ouvrir1Click()
{
    if (const std::optional<std::string> sheetPath = m_view.runOpenDialog()) {
        m_sheetChosen = true;
        convertChosenSheet(*sheetPath);
    }
}

void MainWindowRules::Quitter1Click()
{
    m_view.closeWindow();
}

void MainWindowRules::APropos1Click()
{
    m_view.runAboutBox();
}

bool MainWindowRules::acceptsDrop() const
{
    return m_openEnabled;
}

bool MainWindowRules::sheetDropped(const std::string& sheetPath)
{
    if (!acceptsDrop() || sheetPath.empty())
        return false;
    m_sheetChosen = true;
    m_view.offerInOpenDialog(sheetPath);
    convertChosenSheet(sheetPath);
    return true;
}

bool MainWindowRules::sheetGivenAtStart(const std::string& sheetPath)
{
    if (sheetPath.empty())
        return false;
    // Converting enters the sheet's folder: the name must not depend on the current one.
    std::error_code failure;
    const std::filesystem::path whole =
        std::filesystem::absolute(pathFromUtf8(sheetPath), failure).make_preferred();
    if (failure)
        return sheetDropped(sheetPath);
    const std::u8string text = whole.lexically_normal().u8string();
    return sheetDropped(std::string(text.begin(), text.end()));
}

void MainWindowRules::convertChosenSheet(const std::string& sheetPath)
{
    enterFolderOf(sheetPath);
    startJob(sheetPath);
}

void MainWindowRules::startJob(const std::string& sheetPath)
{
    // The previous sheet's findings no longer describe what is being converted.
    m_view.showFindingsNotice({});
    std::erase_if(m_jobs, [](const Job& job) { return job.control->finished(); });

    auto control = std::make_shared<JobControl>();
    auto listener = std::make_shared<WindowJobListener>(m_self, m_dispatcher, control);
    m_jobs.push_back({control, listener, sheetPath});

    JobSettings settings;
    settings.control = control;
    try {
        auto job = std::make_unique<TLecture>(sheetPath, listener, std::move(settings));
        job->setFreeOnTerminate(true);
        job->resume();
        job.release(); // its thread frees it
    } catch (...) {
        // No thread was started, so nothing on screen changed: "Ouvrir" stays
        // offered and the user is told why, instead of the program ending.
        control->markFinished();
        m_view.showErrorBox(failureMessage(std::current_exception()), messages::kJobFailedCaption);
    }
}

void MainWindowRules::stopJobs()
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

void MainWindowRules::showFailure(std::exception_ptr failure)
{
    m_view.showStandardError(standardErrorText(std::move(failure)));
}

void MainWindowRules::applyTitle(const std::string& text)
{
    m_view.showCaption(text);
}

void MainWindowRules::applyStatus(const std::string& text)
{
    m_view.showStatus(text);
}

void MainWindowRules::applyOpenEnabled(bool enabled)
{
    m_openEnabled = enabled;
    m_view.showOpenEnabled(enabled);
}

void MainWindowRules::applyProgressRange(std::int64_t minimum, std::int64_t maximum)
{
    m_progress.setRange(minimum, maximum);
    m_view.showProgress(m_progress);
}

void MainWindowRules::applyProgressStep()
{
    m_progress.step();
    m_view.showProgress(m_progress);
}

void MainWindowRules::applyProgressReset()
{
    m_progress.reset();
    m_view.showProgress(m_progress);
}

void MainWindowRules::applyError(const std::string& message, const std::string& caption)
{
    m_view.showErrorBox(message, caption);
}

void MainWindowRules::applyConversionEnded(const ConversionOutcome& outcome,
                                           std::optional<SheetFindings> findings)
{
    m_lastOutcome = outcome;
    if (outcome.imageWritten)
        m_lastConvertedSheet = outcome.sheetPath;
    m_lastFindings = std::move(findings);
    m_view.showChronogrammeEnabled(true);
    m_view.showFindingsNotice(findingsNoticeText(m_lastFindings ? m_lastFindings->total : 0));
    m_view.showConversionEnded(*m_lastOutcome, m_lastFindings ? &*m_lastFindings : nullptr);
}

void MainWindowRules::Chronogramme1Click()
{
    if (m_lastOutcome)
        openChronogramme(false);
}

void MainWindowRules::openChronogramme(bool onFindings)
{
    // The first time, the window is made and shown the last conversion; it
    // follows every later one through showConversionEnded().
    if (!m_chronogrammeMade) {
        m_chronogrammeMade = true;
        m_view.createChronogramme();
        m_view.showConversionEnded(*m_lastOutcome, m_lastFindings ? &*m_lastFindings : nullptr);
    }
    m_view.openChronogramme(onFindings);
}

void MainWindowRules::Editeur1Click()
{
    m_view.openPatternEditor(m_lastConvertedSheet);
}

std::optional<std::string> MainWindowRules::sheetBeingConverted() const
{
    for (const Job& job : m_jobs)
        if (!job.control->finished())
            return job.sheetPath;
    return std::nullopt;
}

void MainWindowRules::findingsNoticeClick()
{
    if (m_lastOutcome && m_lastFindings && m_lastFindings->total > 0)
        openChronogramme(true);
}

WindowCommandLine parseWindowCommandLine(const std::vector<std::string>& arguments,
                                         const std::string& version)
{
    static const char kUsage[] =
        "Usage : Vellaro [FICHIER]\n"
        "Ouvre la fenêtre de Vellaro ; avec FICHIER, le transforme dès le démarrage,\n"
        "comme s'il avait été choisi avec « Ouvrir ».\n"
        "  --help     affiche cette aide\n"
        "  --version  affiche la version\n";
    const auto refuse = [](const std::string& why) {
        return WindowCommandLine{WindowCommandLine::Kind::Refused, std::nullopt,
                                 "Vellaro : " + why + "\n" + "Essayez « Vellaro --help ».\n"};
    };
    WindowCommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && argument == "--help") {
            return {WindowCommandLine::Kind::Help, std::nullopt, kUsage};
        } else if (options && argument == "--version") {
            return {WindowCommandLine::Kind::Version, std::nullopt, "Vellaro " + version + "\n"};
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            return refuse("option inconnue « " + argument + " »");
        } else if (line.sheet) {
            return refuse("un seul fichier à la fois");
        } else {
            line.sheet = argument;
        }
    }
    return line;
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "WorkProgressDialog.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace vellaro {
namespace {
// Runs the body in a BackgroundWork while a local event loop keeps events flowing. A timer polls
// the work: until it has finished, its permille goes to the box; then the loop ends. A cancel ends
// the loop at once, so the wait after it holds the result back until the body has returned.
constexpr int kPollMs = 30;
constexpr int kShowAfterMs = 300;
} // namespace

WorkEnd runWithProgressDialog(QWidget* parent, const QString& caption, const QString& text,
                              const BackgroundWork::Body& body)
{
    BackgroundWork work(body);
    QProgressDialog dialog(text, QStringLiteral("Annuler"), 0, 1000, parent);
    dialog.setObjectName(QStringLiteral("CaptureProgressDialog"));
    dialog.setWindowTitle(caption);
    dialog.setWindowModality(Qt::WindowModal);
    // With both off, reaching 1000 neither hides nor resets the box.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(kShowAfterMs);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (work.finished())
            loop.quit();
        else
            dialog.setValue(work.permille());
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] {
        work.cancel();
        loop.quit();
    });
    work.start();
    dialog.setValue(0);
    poll.start(kPollMs);
    loop.exec();
    poll.stop();
    work.wait();
    return {work.cancelled(), work.failure()};
}

} // namespace vellaro

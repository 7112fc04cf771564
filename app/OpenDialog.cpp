// SPDX-License-Identifier: MIT
#include "OpenDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace vellaro {

TOpenDialog::TOpenDialog(QObject* parent) : QObject(parent) {}

QStringList TOpenDialog::listingPatterns(const QStringList& patterns)
{
    QStringList listing;
    for (const QString& pattern : patterns)
        listing.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    return listing;
}

void TOpenDialog::configure(QFileDialog& dialog) const
{
    const QString filter = QString::fromUtf8(kFilter);
    const QString description = filter.section(QLatin1Char('|'), 0, 0);
    const QStringList patterns =
        filter.section(QLatin1Char('|'), 1, 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);

#ifndef Q_OS_WIN
    // Qt's own dialog: the same look and keys on every desktop, and it lets the
    // listing below be set.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    if (!m_dialogState.isEmpty())
        dialog.restoreState(m_dialogState);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Any name may be confirmed: a missing sheet is the job's to report.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
    dialog.setNameFilter(description);
    // The shown filter names "*.*", which here would hide names without a dot.
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        model->setNameFilterDisables(false);
        model->setNameFilters(listingPatterns(patterns));
    }
    if (!m_fileName.isEmpty())
        dialog.selectFile(m_fileName);
}

bool TOpenDialog::execute(QWidget* parent)
{
    QFileDialog dialog(parent);
    configure(dialog);
    const int result = m_answer ? m_answer(dialog) : dialog.exec();
    m_dialogState = dialog.saveState();
    if (result != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return false;
    m_fileName = files.first();
    return true;
}

} // namespace vellaro

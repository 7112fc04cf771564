// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

namespace vellaro {

/// The "Ouvrir" dialog as the window configures it: one file, every file
/// listed, the previous choice pre-filled, a name that does not exist accepted.
/// What the dialog keeps between uses (history, sidebar, columns) lives here,
/// for the run only.
class TOpenDialog : public QObject {
    Q_OBJECT
public:
    /// Description and patterns, separated by "|".
    static constexpr const char* kFilter = "Tous (*.*)|*.*";

    explicit TOpenDialog(QObject* parent = nullptr);

    /// The last confirmed choice, pre-filled next time.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    /// Runs the dialog; true when the user confirmed a file (then fileName()).
    bool execute(QWidget* parent);

    /// Answers the dialog in place of a person (for tests): gets the dialog
    /// fully configured, returns QDialog::Accepted or Rejected. Empty: it runs.
    using Answer = std::function<int(QFileDialog& dialog)>;
    void setAnswer(Answer answer) { m_answer = std::move(answer); }

    /// The patterns the listing applies for @p patterns: "*.*" means every
    /// name, with or without a dot, as on the target platform.
    static QStringList listingPatterns(const QStringList& patterns);

private:
    void configure(QFileDialog& dialog) const;

    QString m_fileName;
    QByteArray m_dialogState;
    Answer m_answer;
};

} // namespace vellaro

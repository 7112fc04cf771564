// SPDX-License-Identifier: MIT
#include "OperationFormDialog.h"

#include "FormMnemonics.h"
#include "OperationForms.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vellaro {
namespace {

// Builds a dialog from a form's field descriptions, runs it through the caller's function and
// writes the fields back when it is accepted. Each field adds a widget and a reader that returns
// its present value. The readers, kept in form order, make the list that goes both to the change
// callback and to the final result.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// The values must hold at least one entry per field, in form order, as values[i] is read without a
// check.
bool runOperationFormDialog(QWidget* parent, const OperationForm& form,
                            std::vector<std::string>& values,
                            const std::function<void(const std::vector<std::string>&)>& changed,
                            const std::function<int(QDialog&)>& run)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OperationDialog"));
    dialog.setWindowTitle(text(form.title));
    auto* rows = new QFormLayout;
    std::vector<QWidget*> widgets;
    // Each field read back in a recipe's spelling.
    std::vector<std::function<std::string()>> readers;
    // Captures the readers by reference, so it also calls those added after this point.
    const auto current = [&] {
        std::vector<std::string> now;
        for (const auto& read : readers)
            now.push_back(read());
        return now;
    };
    // Alt and a label's letter goes to its field.
    const std::vector<std::string> labels = operationFormLabels(form);
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        const FormField& field = form.fields[i];
        const QString name = QString::fromLatin1(field.key);
        if (field.kind == FieldKind::Choice || field.kind == FieldKind::Line) {
            auto* box = new QComboBox(&dialog);
            const std::vector<FieldChoice> choices = fieldChoices(field);
            for (const FieldChoice& choice : choices) {
                box->addItem(text(choice.text));
                // Runs before the signal is connected, so picking the starting entry is not
                // reported as an edit. A value that matches no choice leaves the first entry
                // current, as a combo box selects it when filled.
                if (values[i] == choice.word)
                    box->setCurrentIndex(box->count() - 1);
            }
            readers.push_back([box, choices] {
                // A box without a current entry gives -1, which is raised to 0. The reader owns a
                // copy of the choices because the loop's own list ends with each pass.
                return std::string(
                    choices[static_cast<std::size_t>(std::max(0, box->currentIndex()))].word);
            });
            QObject::connect(box, &QComboBox::currentIndexChanged, &dialog,
                             [&] { changed(current()); });
            widgets.push_back(box);
        } else {
            auto* edit = new QLineEdit(QString::fromStdString(values[i]), &dialog);
            // The range is a hint shown while the field is empty; the reader returns the text as
            // typed.
            if (field.kind == FieldKind::Number)
                edit->setPlaceholderText(QString::number(field.minimum) + QStringLiteral(" à ") +
                                         QString::number(field.maximum));
            readers.push_back([edit] { return edit->text().toStdString(); });
            QObject::connect(edit, &QLineEdit::textChanged, &dialog, [&] { changed(current()); });
            widgets.push_back(edit);
        }
        widgets.back()->setObjectName(name);
        rows->addRow(text(labels[i].c_str()), widgets.back());
    }
    // The buttons' own texts, whose letters the fields' leave free.
    auto* buttons = new QDialogButtonBox(&dialog);
    const std::vector<std::string> buttonTexts = operationFormButtons();
    buttons->addButton(text(buttonTexts[0].c_str()), QDialogButtonBox::AcceptRole);
    buttons->addButton(text(buttonTexts[1].c_str()), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(rows);
    layout->addWidget(buttons);
    const bool accepted = run(dialog) == QDialog::Accepted;
    // Read while the dialog still exists, because the readers go to its widgets. On cancel the
    // values stay as they came in, even though the callback may have been told of edits.
    if (accepted)
        values = current();
    return accepted;
}

} // namespace vellaro

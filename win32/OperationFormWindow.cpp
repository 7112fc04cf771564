// SPDX-License-Identifier: MIT
#include "OperationFormWindow.h"

#include "FormMnemonics.h"
#include "ModalForm.h"
#include "OperationForms.h"
#include "WideText.h"

namespace vellaro::win32 {

// Builds a modal form from an operation's field list and turns the answers back into strings. A
// field with choices shows their texts but travels as their words, and any other field is typed
// in. The lists of choices and control ids run parallel to the form's fields, so one index names
// the same field in all of them, and the incoming values need an entry for each field. The same
// reader serves the live edits and the final result, and the caller's values are replaced only
// after the first button ends the form.
bool runOperationForm(HWND owner, HFONT font, const OperationForm& form,
                      std::vector<std::string>& values,
                      const std::function<void(const std::vector<std::string>&)>& changed)
{
    ModalForm dialog(owner, font, widen(form.title));
    std::vector<std::vector<FieldChoice>> choices; // empty for a field typed in
    std::vector<int> ids;
    // Alt and a label's letter goes to its field.
    const std::vector<std::string> labels = operationFormLabels(form);
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
        const FormField& field = form.fields[i];
        choices.push_back(field.kind == FieldKind::Choice || field.kind == FieldKind::Line
                              ? fieldChoices(field)
                              : std::vector<FieldChoice>{});
        // A choice field whose list comes back empty lands here too and is typed in.
        if (choices.back().empty()) {
            ids.push_back(dialog.addTextField(widen(labels[i]), widen(values[i])));
            continue;
        }
        std::vector<std::wstring> texts;
        // Stays 0 when the value matches no word, so the form then opens on the first choice.
        int chosen = 0;
        for (const FieldChoice& choice : choices.back()) {
            if (values[i] == choice.word)
                chosen = static_cast<int>(texts.size());
            texts.push_back(widen(choice.text));
        }
        ids.push_back(dialog.addChoice(widen(labels[i]), std::move(texts), chosen));
    }
    // Each field in a recipe's spelling, read live or once the form is done.
    const auto read = [&](bool live) {
        std::vector<std::string> now;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (choices[i].empty()) {
                now.push_back(narrow(live ? dialog.currentText(ids[i]) : dialog.text(ids[i])));
                continue;
            }
            const int chosen = live ? dialog.currentChoice(ids[i]) : dialog.choice(ids[i]);
            // The control gives back a position in the list. The word at that position is what the
            // caller stores.
            now.emplace_back(choices[i][static_cast<std::size_t>(chosen)].word);
        }
        return now;
    };
    dialog.onChange([&] { changed(read(true)); });
    for (const std::string& button : operationFormButtons())
        dialog.addButton(widen(button));
    if (dialog.run() != 0)
        return false;
    values = read(false);
    return true;
}

} // namespace vellaro::win32

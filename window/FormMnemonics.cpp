// SPDX-License-Identifier: MIT
#include "FormMnemonics.h"

#include "CaptureImportForm.h"
#include "Mnemonic.h"
#include "OperationForms.h"
#include "PatternEditorRules.h"

namespace vellaro {

// Marks each form's buttons first, with nothing reserved, then hands the marked buttons to
// withMnemonics() along with the field labels, so the labels keep off the buttons' letters. The
// letters stay distinct only while a form shows these same button texts.
std::vector<std::string> operationFormButtons()
{
    return withMnemonics({"OK", patterntexts::kCancel}, {});
}

std::vector<std::string> operationFormLabels(const OperationForm& form)
{
    std::vector<std::string> labels;
    for (const FormField& field : form.fields)
        labels.emplace_back(field.label);
    return withMnemonics(labels, operationFormButtons());
}

std::vector<std::string> captureFormButtons()
{
    return withMnemonics({capturetexts::kImport, capturetexts::kCancel}, {});
}

std::vector<std::string> captureFormLabels()
{
    return withMnemonics({capturetexts::kStepTime, capturetexts::kStart, capturetexts::kMap},
                         captureFormButtons());
}

} // namespace vellaro

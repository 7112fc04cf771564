// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The mnemonics of the editor's forms: Alt and a letter goes to a field or
/// presses a button, each letter a single field's or button's within its form.

#include <string>
#include <vector>

namespace vellaro {

struct OperationForm;

/// An operation's form's buttons, in order: "OK" (Enter), then "Annuler".
std::vector<std::string> operationFormButtons();
/// @p form's field labels, in its order.
std::vector<std::string> operationFormLabels(const OperationForm& form);

/// The capture import dialog's buttons, "Importer" then "Annuler".
std::vector<std::string> captureFormButtons();
/// Its fields' labels: the step time, the start, the mapping.
std::vector<std::string> captureFormLabels();

} // namespace vellaro

// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace vellaro {

struct OperationForm;

/// Shows any operation's form (window/OperationForms.h) as a Qt dialog: a
/// field per row, in the form's order, each widget named by the field's key,
/// with OK and Annuler. @p values come in and go out spelt as a recipe spells
/// them; @p changed is told them at every edit. @p run shows the dialog (its
/// exec(), or a test's answer) and returns its result. False when cancelled.
bool runOperationFormDialog(QWidget* parent, const OperationForm& form,
                            std::vector<std::string>& values,
                            const std::function<void(const std::vector<std::string>&)>& changed,
                            const std::function<int(QDialog&)>& run);

} // namespace vellaro

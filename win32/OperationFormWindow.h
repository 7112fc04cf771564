// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vellaro {
struct OperationForm;
}

namespace vellaro::win32 {

/// Shows any operation's form (window/OperationForms.h) as a modal form over
/// @p owner: a field per row in the form's order, OK and Annuler. @p values
/// come in and go out spelt as a recipe spells them; @p changed is told them
/// at every edit. False when cancelled.
bool runOperationForm(HWND owner, HFONT font, const OperationForm& form,
                      std::vector<std::string>& values,
                      const std::function<void(const std::vector<std::string>&)>& changed);

} // namespace vellaro::win32

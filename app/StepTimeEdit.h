// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

class QLineEdit;
class QString;
class QWidget;

namespace vellaro {

/// A window's step time field, holding @p text, its tooltip telling what it
/// takes. @p read is told every text typed and answers whether it reads; one
/// that does not turns the field red and shows the tooltip, as form fields do.
QLineEdit* newStepTimeEdit(QWidget* parent, const QString& text,
                           std::function<bool(const std::string&)> read);

} // namespace vellaro

// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace vellaro {

/// The font of the designer forms: 8 points ("height -11") of a plain sans serif.
void applyFormFont(QWidget& form);

} // namespace vellaro

// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace vellaro {

/// Moves and sizes @p window (a tool window of the main one, its parent)
/// beside its parent on the parent's screen, whole on the screen and never
/// narrower than its minimum; placeBeside() decides where.
void placeBesideParent(QWidget& window);

} // namespace vellaro

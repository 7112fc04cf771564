// SPDX-License-Identifier: MIT
#pragma once
// A modal box with a text, a progress bar and "Annuler" over work that runs
// off the window's thread.

#include "BackgroundWork.h"

#include <QString>

class QWidget;

namespace vellaro {

/// Runs @p body on a thread of its own; the box shows from a short while on
/// (a quick work never flashes it) and "Annuler" or its close box asks the
/// body to stop. Returns once the body has returned.
WorkEnd runWithProgressDialog(QWidget* parent, const QString& caption, const QString& text,
                              const BackgroundWork::Body& body);

} // namespace vellaro

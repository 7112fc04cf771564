// SPDX-License-Identifier: MIT
#pragma once

namespace vellaro::win32 {

/// Joins the window's thread to a single-threaded COM apartment, once: the
/// file dialogs, the picture decoder and the shell need one, the window's
/// first paint does not, so it is entered when one of them is first used.
void enterComApartment();

/// Leaves the apartment if enterComApartment() entered one; at the end of the
/// window's thread.
void leaveComApartment();

} // namespace vellaro::win32

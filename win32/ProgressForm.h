// SPDX-License-Identifier: MIT
#pragma once

#include "BackgroundWork.h"

#include <windows.h>

#include <string>

namespace vellaro::win32 {

/// Runs @p body on a thread of its own under a small modal window: @p text, a
/// progress bar and "Annuler" (Escape and the close box too), shown from a
/// short while on so that a quick work never flashes it. Returns once the
/// body has returned.
WorkEnd runWithProgressForm(HWND owner, HFONT font, const std::wstring& caption,
                            const std::wstring& text, const BackgroundWork::Body& body);

/// Where tests find the window while it runs.
inline constexpr wchar_t kProgressFormClass[] = L"VellaroProgressForm";

} // namespace vellaro::win32

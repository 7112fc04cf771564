// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
// After windows.h: the lean headers leave out the drop handle.
#include <shellapi.h>
// DROPFILES, the block a drop handle holds.
#include <shlobj.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vellaro::win32 {

/// The names a DROPFILES block of @p size bytes lists, wide or in the ANSI
/// code page; std::nullopt when the block is not a complete list (its header
/// cut short, the names not right behind it or running past its end).
std::optional<std::vector<std::wstring>> namesInDropBlock(const void* block, std::size_t size);

/// The one file a drop on a window names, or std::nullopt when it names none
/// or several, or when the handle is no drop block of this process (a drop
/// forwarded from another process carries that process's handle). Releases
/// a drop that reads as one, as WM_DROPFILES requires.
std::optional<std::wstring> takeSingleDroppedFile(HDROP drop);

} // namespace vellaro::win32

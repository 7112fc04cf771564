#pragma once

#include <windows.h>
// After windows.h: the lean headers leave out the drop handle.
#include <shellapi.h>

#include <optional>
#include <string>

namespace vellaro::win32 {

/// The one file a drop on a window names, or std::nullopt when it names none
/// or several. Releases the drop in every case, as WM_DROPFILES requires.
std::optional<std::wstring> takeSingleDroppedFile(HDROP drop);

} // namespace vellaro::win32

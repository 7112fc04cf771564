// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vellaro::win32 {

/// A small picture read from an XPM array (the toolbar images are kept as XPM,
/// which is C source, so the Windows build compiles them in as they are).
struct XpmImage {
    int width = 0;
    int height = 0;
    /// 0x00RRGGBB per pixel, row by row from the top.
    std::vector<std::uint32_t> colours;
    /// true where the pixel is transparent ("None").
    std::vector<bool> transparent;
};

/// Reads colours given as "#RRGGBB" or "None", one or more characters per
/// pixel; std::nullopt when the array is not such an XPM.
std::optional<XpmImage> parseXpm(const char* const* lines, std::size_t lineCount);

} // namespace vellaro::win32

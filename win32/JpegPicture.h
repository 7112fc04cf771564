// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstddef>

namespace vellaro::win32 {

/// A picture decoded by the system's imaging codecs into a top-down DIB.
class JpegPicture {
public:
    /// Decodes @p size bytes of a JPEG (or any format the system reads);
    /// isValid() is false when that fails.
    JpegPicture(const void* bytes, std::size_t size);
    JpegPicture(const JpegPicture&) = delete;
    JpegPicture& operator=(const JpegPicture&) = delete;
    ~JpegPicture();

    bool isValid() const { return m_bitmap != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Draws the picture at its own size with its top-left corner at (@p x, @p y),
    /// clipped to @p clipWidth x @p clipHeight.
    void draw(HDC dc, int x, int y, int clipWidth, int clipHeight) const;

private:
    HBITMAP m_bitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace vellaro::win32

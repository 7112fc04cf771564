// SPDX-License-Identifier: MIT
#include "ImageList.h"

#include "XpmImage.h"

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

// The same pictures as the other window's, compiled in from their XPM source.
#include "images/imagelist_0.xpm"
#include "images/imagelist_1.xpm"
#include "images/imagelist_2.xpm"
#include "images/imagelist_3.xpm"
#include "images/imagelist_4.xpm"
#include "images/imagelist_5.xpm"

namespace vellaro::win32 {
namespace {

constexpr int kSize = 16;

struct Bitmaps {
    HBITMAP colour = nullptr;
    HBITMAP mask = nullptr;
    ~Bitmaps()
    {
        if (colour)
            ::DeleteObject(colour);
        if (mask)
            ::DeleteObject(mask);
    }
};

struct XpmSource {
    const char* const* lines;
    std::size_t count;
};

template <std::size_t N> constexpr XpmSource xpmSource(const char* const (&lines)[N])
{
    return {lines, N};
}

constexpr XpmSource kImages[] = {xpmSource(imagelist_0), xpmSource(imagelist_1),
                                 xpmSource(imagelist_2), xpmSource(imagelist_3),
                                 xpmSource(imagelist_4), xpmSource(imagelist_5)};
constexpr int kCount = static_cast<int>(std::size(kImages));

/// The images side by side in one colour bitmap and its one-bit mask (set
/// where transparent): the list takes them in one call, not one bitmap pair
/// an image, which the window's start would pay for.
void makeStrip(Bitmaps& out)
{
    constexpr int width = kSize * kCount;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -kSize; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    out.colour = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!out.colour || !bits)
        throw std::runtime_error("Impossible de créer les images de la barre d'outils");
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // Mask rows are padded to 16 bits; a set bit is a transparent pixel.
    constexpr int stride = (width + 15) / 16 * 2;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(stride) * kSize, 0);
    for (int index = 0; index < kCount; ++index) {
        const auto image = parseXpm(kImages[index].lines, kImages[index].count);
        if (!image || image->width != kSize || image->height != kSize)
            throw std::runtime_error("Image de la barre d'outils illisible");
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const std::size_t from = static_cast<std::size_t>(y) * kSize + x;
                const int column = index * kSize + x;
                const bool clear = image->transparent[from];
                pixels[static_cast<std::size_t>(y) * width + column] =
                    clear ? 0 : image->colours[from];
                if (clear)
                    mask[static_cast<std::size_t>(y) * stride + column / 8] |=
                        static_cast<std::uint8_t>(0x80 >> (column % 8));
            }
        }
    }
    out.mask = ::CreateBitmap(width, kSize, 1, 1, mask.data());
    if (!out.mask)
        throw std::runtime_error("Impossible de créer les images de la barre d'outils");
}

} // namespace

TImageList::TImageList()
{
    m_handle = ::ImageList_Create(kSize, kSize, ILC_COLOR24 | ILC_MASK, kCount, 0);
    if (!m_handle)
        throw std::runtime_error("Impossible de créer les images de la barre d'outils");
    try {
        Bitmaps strip;
        makeStrip(strip);
        if (::ImageList_Add(m_handle, strip.colour, strip.mask) < 0)
            throw std::runtime_error("Impossible de créer les images de la barre d'outils");
    } catch (...) {
        ::ImageList_Destroy(m_handle);
        throw;
    }
}

TImageList::~TImageList()
{
    ::ImageList_Destroy(m_handle);
}

} // namespace vellaro::win32

// SPDX-License-Identifier: MIT
#include "ImageList.h"

#include "XpmImage.h"

#include <iterator>
#include <stdexcept>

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

/// A 24-bit colour bitmap and its one-bit mask (set where transparent).
void makeBitmaps(const XpmImage& image, Bitmaps& out)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height; // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    out.colour = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!out.colour || !bits)
        throw std::runtime_error("Impossible de créer les images de la barre d'outils");
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // Mask rows are padded to 16 bits; a set bit is a transparent pixel.
    const int stride = (image.width + 15) / 16 * 2;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(stride) * image.height, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
            pixels[i] = image.transparent[i] ? 0 : image.colours[i];
            if (image.transparent[i])
                mask[static_cast<std::size_t>(y) * stride + x / 8] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    out.mask = ::CreateBitmap(image.width, image.height, 1, 1, mask.data());
    if (!out.mask)
        throw std::runtime_error("Impossible de créer les images de la barre d'outils");
}

template <std::size_t N> void addXpm(HIMAGELIST list, const char* const (&xpm)[N])
{
    const auto image = parseXpm(xpm, N);
    if (!image || image->width != kSize || image->height != kSize)
        throw std::runtime_error("Image de la barre d'outils illisible");
    Bitmaps bitmaps;
    makeBitmaps(*image, bitmaps);
    if (::ImageList_Add(list, bitmaps.colour, bitmaps.mask) < 0)
        throw std::runtime_error("Impossible de créer les images de la barre d'outils");
}

} // namespace

TImageList::TImageList()
{
    m_handle = ::ImageList_Create(kSize, kSize, ILC_COLOR24 | ILC_MASK, 6, 0);
    if (!m_handle)
        throw std::runtime_error("Impossible de créer les images de la barre d'outils");
    try {
        addXpm(m_handle, imagelist_0);
        addXpm(m_handle, imagelist_1);
        addXpm(m_handle, imagelist_2);
        addXpm(m_handle, imagelist_3);
        addXpm(m_handle, imagelist_4);
        addXpm(m_handle, imagelist_5);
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

// SPDX-License-Identifier: MIT
#include "JpegPicture.h"

#include "ComApartment.h"

#include <wincodec.h>

#include <algorithm>
#include <limits>

namespace vellaro::win32 {
namespace {

/// Releases a COM interface when it goes out of scope.
template <class T> class ComRef {
public:
    ComRef() = default;
    // Two copies would release the same reference twice.
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    // Gives a creating call the slot to store its counted reference in. It is meant for an empty
    // ComRef: a second use would overwrite the first pointer without releasing it.
    T** out() { return &m_pointer; }
    T* operator->() const { return m_pointer; }
    T* get() const { return m_pointer; }

private:
    T* m_pointer = nullptr;
};

// The imaging factory's class id, spelled out so that no import library has to provide it.
const CLSID kImagingFactory = {
    0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};

} // namespace

JpegPicture::JpegPicture(const void* bytes, std::size_t size)
{
    // The stream takes its length as a DWORD, so a larger size would be cut by the cast below. An
    // early return leaves m_bitmap null, which isValid() reports as a failure.
    if (!bytes || size == 0 || size > std::numeric_limits<DWORD>::max())
        return;
    // CoCreateInstance needs COM initialised on the calling thread.
    enterComApartment();
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;
    // The chain stops at the first failure, so each step can rely on the interfaces filled in
    // before it. The stream reads the caller's bytes in place, and they are needed only until the
    // constructor returns.
    if (FAILED(::CoCreateInstance(kImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.out()))) ||
        FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)),
                                            static_cast<DWORD>(size))) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                                WICDecodeMetadataCacheOnDemand, decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) ||
        FAILED(factory->CreateFormatConverter(converter.out())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return;
    UINT width = 0, height = 0;
    // The limit keeps the byte count below within 32 bits: 16384 * 16384 * 4 is 1,073,741,824.
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 ||
        height > 16384)
        return;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // A negative height puts the top row first, the order in which CopyPixels delivers rows.
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return;
    // Four bytes a pixel leave no row padding: a picture of 100 by 50 has rows of 400 bytes and
    // 20,000 bytes in all.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, width * height * 4,
                                     static_cast<BYTE*>(bits)))) {
        ::DeleteObject(bitmap);
        return;
    }
    // Set only after every step has succeeded, so a non-null bitmap comes with its real size.
    m_bitmap = bitmap;
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
}

JpegPicture::~JpegPicture()
{
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
}

void JpegPicture::draw(HDC dc, int x, int y, int clipWidth, int clipHeight) const
{
    if (!m_bitmap)
        return;
    HDC source = ::CreateCompatibleDC(dc);
    // The old object goes back in before the context is deleted, which leaves m_bitmap free for
    // the next draw or for deletion.
    HGDIOBJ old = ::SelectObject(source, m_bitmap);
    ::BitBlt(dc, x, y, std::min(m_width, clipWidth), std::min(m_height, clipHeight), source, 0, 0,
             SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

} // namespace vellaro::win32

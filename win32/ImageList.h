// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace vellaro::win32 {

/// ImageList1: the six 16 x 16 toolbar images with their transparency masks.
class TImageList {
public:
    static constexpr int kOpenImage = 1;
    static constexpr int kAboutImage = 5;

    TImageList();
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;
    ~TImageList();

    HIMAGELIST handle() const { return m_handle; }

private:
    HIMAGELIST m_handle = nullptr;
};

} // namespace vellaro::win32

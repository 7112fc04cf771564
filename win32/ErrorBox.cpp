// SPDX-License-Identifier: MIT
#include "ErrorBox.h"

#include "KeyBindings.h"

#include "TextFit.h"
#include "WideText.h"

#include <algorithm>
#include <vector>

namespace vellaro::win32 {

// Names the application after its executable and shows message boxes whose text is cut to fit the
// screen. The title comes from the full path, then the part after its last slash, then that part
// up to its first dot. showErrorBox passes its text through fittedToScreen, which estimates how
// many average characters fit the work area, while showShortcutsBox shows its list uncut.
std::wstring titleFromExecutableName(const std::wstring& fileName)
{
    std::wstring stem = fileName.substr(0, fileName.find(L'.'));
    if (stem.size() > 1)
        ::CharLowerBuffW(stem.data() + 1, static_cast<DWORD>(stem.size() - 1));
    return stem;
}

std::wstring executablePath()
{
    // 32768 characters hold the longest path Windows allows. The size returned drops the unused
    // rest, and a failed call returns 0, which gives an empty string.
    std::vector<wchar_t> path(32768, L'\0');
    const DWORD size = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return std::wstring(path.data(), size);
}

std::wstring applicationTitle()
{
    const std::wstring full = executablePath();
    const auto slash = full.find_last_of(L"\\/");
    return titleFromExecutableName(slash == std::wstring::npos ? full : full.substr(slash + 1));
}

std::wstring fittedToScreen(const std::wstring& text, HFONT font, bool tooltip)
{
    RECT work{0, 0, 1024, 768};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // If neither the work area nor the font can be read, the defaults give 1024 * 9 / 10 / 8 = 115
    // characters.
    int characterWidth = 8;
    if (HDC dc = ::GetDC(nullptr)) {
        HGDIOBJ old = ::SelectObject(dc, font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW metrics{};
        if (::GetTextMetricsW(dc, &metrics))
            characterWidth = std::max(1L, metrics.tmAveCharWidth);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
    }
    // Nine tenths of the screen, the rest for a box's icon and margins.
    const auto most = static_cast<std::size_t>(
        std::max(20L, (work.right - work.left) * 9 / 10 / characterWidth));
    const std::string narrowed = narrow(text);
    return widen(tooltip ? cutLongLines(narrowed, most) : cutLongWords(narrowed, most));
}

void showErrorBox(HWND owner, const std::wstring& text, const std::wstring& caption)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT font = nullptr;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    // The font serves only for measuring, and a null one makes fittedToScreen use
    // DEFAULT_GUI_FONT. It can go before the box opens, as MessageBoxW draws with the system's own
    // font.
    const std::wstring fitted = fittedToScreen(text, font, false);
    if (font != nullptr)
        ::DeleteObject(font);
    ::MessageBoxW(owner, fitted.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

void showShortcutsBox(HWND owner, const std::string& list)
{
    ::MessageBoxW(owner, widen(list).c_str(), widen(kShortcutsTitle).c_str(),
                  MB_OK | MB_ICONINFORMATION);
}

} // namespace vellaro::win32

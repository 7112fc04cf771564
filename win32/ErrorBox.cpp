// SPDX-License-Identifier: MIT
#include "ErrorBox.h"

#include <vector>

namespace vellaro::win32 {

std::wstring titleFromExecutableName(const std::wstring& fileName)
{
    std::wstring stem = fileName.substr(0, fileName.find(L'.'));
    if (stem.size() > 1)
        ::CharLowerBuffW(stem.data() + 1, static_cast<DWORD>(stem.size() - 1));
    return stem;
}

std::wstring executablePath()
{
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

void showErrorBox(HWND owner, const std::wstring& text, const std::wstring& caption)
{
    ::MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

} // namespace vellaro::win32

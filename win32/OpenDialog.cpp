#include "OpenDialog.h"

#include <commdlg.h>

#include <vector>

namespace vellaro::win32 {

bool TOpenDialog::execute(HWND owner)
{
    // Room for the longest name the wide calls take.
    std::vector<wchar_t> name(32768, L'\0');
    m_fileName.copy(name.data(), name.size() - 1);

    static const wchar_t kFilter[] = L"Tous (*.*)\0*.*\0";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!::GetOpenFileNameW(&dialog) || name[0] == L'\0')
        return false;
    m_fileName = name.data();
    return true;
}

} // namespace vellaro::win32

#pragma once

#include <windows.h>

#include <string>

namespace vellaro::win32 {

/// OpenDialog1: the system's open-file dialog, "Tous (*.*)", one file, no
/// read-only box, resizable, pre-filled with the previous choice; neither the
/// file nor its folder has to exist (a missing sheet is the job's to report).
class TOpenDialog {
public:
    /// True when the user confirmed a name; fileName() then holds it.
    bool execute(HWND owner);
    const std::wstring& fileName() const { return m_fileName; }
    void setFileName(std::wstring fileName) { m_fileName = std::move(fileName); }

private:
    std::wstring m_fileName;
};

} // namespace vellaro::win32

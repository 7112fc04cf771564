#pragma once

#include <windows.h>

#include <string>

namespace vellaro::win32 {

/// OpenDialog1: the system's open-file dialog, "Tous (*.*)", one file, no
/// read-only box, resizable, pre-filled with the previous choice; neither the
/// file nor its folder has to exist (a missing sheet is the job's to report).
class TOpenDialog {
public:
    /// The longest name the dialog hands back, terminator included: as long as
    /// the longest path the file calls take in their extended form.
    static constexpr std::size_t kNameCapacity = 32768;

    /// True when the user confirmed a name; fileName() then holds it. A dialog
    /// that fails (a name too long for its buffer included) confirms nothing.
    bool execute(HWND owner);
    const std::wstring& fileName() const { return m_fileName; }
    void setFileName(std::wstring fileName) { m_fileName = std::move(fileName); }

private:
    std::wstring m_fileName;
};

} // namespace vellaro::win32

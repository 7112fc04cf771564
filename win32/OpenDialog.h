// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace vellaro::win32 {

/// OpenDialog1: the system's open-file dialog, "Tous (*.*)", one file, no
/// read-only box, resizable, pre-filled with the previous choice; neither the
/// file nor its folder has to exist (a missing sheet is the job's to report).
/// What a file dialog of the system shows.
struct FileDialogRequest {
    bool save = false;
    /// Pairs of a description and its patterns, each ended by a NUL.
    std::wstring filter = std::wstring(L"Tous (*.*)\0*.*\0", 16);
    /// The name shown at first.
    std::wstring name;
    const wchar_t* defaultExtension = nullptr;
    /// The dialog's caption; the system's own when null.
    const wchar_t* title = nullptr;
    /// Added to OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING.
    DWORD flags = 0;
    /// Whether the process's current folder becomes the chosen file's, as
    /// "Ouvrir" has it; every other dialog leaves it where it is, so files
    /// named relative to it (the trace of a running job) stay where they are.
    bool entersChosenFolder = false;
};

/// What the user confirmed in a file dialog.
struct FileDialogChoice {
    std::wstring name;
    /// The filter shown when it was confirmed, the first being 1.
    int filter = 1;
};

/// The system's open or save dialog, with room for the longest name the file
/// calls take; the name confirmed, none when cancelled or when the dialog
/// fails ("buffer too small" among others). A name too long for the dialog's
/// own buffers is taken before the dialog sees it, with the dialog's own
/// checks made here: the question before replacing a file
/// (OFN_OVERWRITEPROMPT), a file or folder that must exist (OFN_FILEMUSTEXIST,
/// OFN_PATHMUSTEXIST). Every file dialog of every window goes through here.
std::optional<FileDialogChoice> runFileDialog(HWND owner, const FileDialogRequest& request);

/// "Description (patterns)|…", patterns separated by spaces, as a dialog's filter.
std::wstring dialogFilter(std::string_view filters);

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

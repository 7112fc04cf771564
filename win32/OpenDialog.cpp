// SPDX-License-Identifier: MIT
#include "OpenDialog.h"

#include "ComApartment.h"
#include "platform/FileIO.h"
#include "WideText.h"
#include "WindowProcedure.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vellaro::win32 {
namespace {

/// What GetFileAttributesW says of @p name, long or not.
DWORD attributesOf(const std::wstring& name)
{
    return ::GetFileAttributesW(withinLengthLimit(name).c_str());
}

std::wstring folderOf(const std::wstring& name)
{
    const std::size_t slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : name.substr(0, slash);
}

/// The classic dialog builds the confirmed name in buffers of MAX_PATH
/// characters: a longer name typed into its name field overruns them (some
/// versions end the program there). Such a name is taken here before the
/// dialog sees it, completed with the dialog's folder when it is relative, and
/// the dialog is cancelled; shorter names, folders and patterns stay the
/// dialog's own to handle. The checks the dialog would have made of the name
/// are made here, so a long name is never less guarded than a short one.
class LongNameGuard {
public:
    LongNameGuard(HWND owner, DWORD flags) : m_owner(owner), m_flags(flags)
    {
        s_current = this;
        m_hook = ::SetWindowsHookExW(WH_CBT, &LongNameGuard::cbtHook, nullptr,
                                     ::GetCurrentThreadId());
    }
    LongNameGuard(const LongNameGuard&) = delete;
    LongNameGuard& operator=(const LongNameGuard&) = delete;
    ~LongNameGuard()
    {
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
        if (m_dialog)
            ::RemoveWindowSubclass(m_dialog, &LongNameGuard::dialogProcedure, 0);
        s_current = nullptr;
    }

    /// The long name taken, empty when the dialog ran its own course.
    const std::wstring& takenName() const { return m_taken; }
    /// The filter shown when it was taken.
    int takenFilter() const { return m_filter; }

private:
    static LRESULT CALLBACK cbtHook(int code, WPARAM wParam, LPARAM lParam)
    {
        LongNameGuard* guard = s_current;
        if (guard && code == HCBT_ACTIVATE && !guard->m_dialog)
            guard->watch(reinterpret_cast<HWND>(wParam));
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void watch(HWND window)
    {
        wchar_t className[16] = {};
        ::GetClassNameW(window, className, 16);
        if (std::wstring_view(className) != L"#32770" ||
            ::GetWindow(window, GW_OWNER) != m_owner || !nameField(window))
            return;
        if (::SetWindowSubclass(window, &LongNameGuard::dialogProcedure, 0,
                                reinterpret_cast<DWORD_PTR>(this)))
            m_dialog = window;
    }

    /// The edit of the name combo, in the classic dialog only.
    static HWND nameField(HWND dialog)
    {
        HWND found = nullptr;
        ::EnumChildWindows(
            dialog,
            [](HWND child, LPARAM result) -> BOOL {
                wchar_t className[8] = {};
                ::GetClassNameW(child, className, 8);
                if (::GetDlgCtrlID(child) != cmb13 || std::wstring_view(className) != L"Edit")
                    return TRUE;
                *reinterpret_cast<HWND*>(result) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    static std::wstring textOf(HWND window)
    {
        std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    /// The name typed, made whole; empty when the dialog can handle it itself.
    std::wstring longNameTyped() const
    {
        HWND field = nameField(m_dialog);
        if (!field)
            return {};
        std::wstring name = textOf(field);
        const bool absolute = name.size() >= 2 && (name[1] == L':' || (name[0] == L'\\' && name[1] == L'\\'));
        if (!absolute) {
            std::vector<wchar_t> folder(TOpenDialog::kNameCapacity, L'\0');
            ::SendMessageW(m_dialog, CDM_GETFOLDERPATH, folder.size(),
                           reinterpret_cast<LPARAM>(folder.data()));
            std::wstring prefix = folder.data();
            if (!name.empty() && name[0] == L'\\')
                prefix = prefix.substr(0, 2); // from the root of the folder's drive
            else if (!prefix.empty() && prefix.back() != L'\\')
                prefix += L'\\';
            name = prefix + name;
        }
        if (name.size() < MAX_PATH || name.size() >= TOpenDialog::kNameCapacity)
            return {};
        return name;
    }

    /// The dialog's own checks of a confirmed name; false when it must stay open.
    bool accepted(const std::wstring& name) const
    {
        const DWORD attributes = attributesOf(name);
        const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
        const std::wstring caption = textOf(m_dialog);
        const auto tell = [&](const std::wstring& text, UINT kind) {
            return ::MessageBoxW(m_dialog, text.c_str(), caption.c_str(), kind);
        };
        if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            tell(name + L"\nest un dossier, pas un fichier.", MB_OK | MB_ICONWARNING);
            return false;
        }
        if (!exists && (m_flags & OFN_FILEMUSTEXIST)) {
            tell(name + L"\nFichier introuvable.\nVérifiez que le nom est correct.",
                 MB_OK | MB_ICONWARNING);
            return false;
        }
        if (!exists && (m_flags & OFN_PATHMUSTEXIST)) {
            const DWORD folder = attributesOf(folderOf(name));
            if (folder == INVALID_FILE_ATTRIBUTES || !(folder & FILE_ATTRIBUTE_DIRECTORY)) {
                tell(name + L"\nLe dossier n'existe pas.\nVérifiez que le chemin est correct.",
                     MB_OK | MB_ICONWARNING);
                return false;
            }
        }
        if (exists && (m_flags & OFN_OVERWRITEPROMPT))
            return tell(name + L" existe déjà.\nVoulez-vous le remplacer ?",
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
        return true;
    }

    static LRESULT CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        return guardedMessage(window, message, [&]() -> LRESULT {
            auto* guard = reinterpret_cast<LongNameGuard*>(data);
            if (message == WM_COMMAND && LOWORD(wParam) == IDOK && guard->m_taken.empty()) {
                std::wstring name = guard->longNameTyped();
                if (!name.empty()) {
                    if (!guard->accepted(name))
                        return 0; // the dialog stays, as it does after its own refusals
                    guard->m_filter = static_cast<int>(
                        ::SendMessageW(::GetDlgItem(window, cmb1), CB_GETCURSEL, 0, 0)) + 1;
                    guard->m_taken = std::move(name);
                    return ::DefSubclassProc(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                             reinterpret_cast<LPARAM>(::GetDlgItem(window, IDCANCEL)));
                }
            }
            if (message == WM_NCDESTROY) {
                ::RemoveWindowSubclass(window, &LongNameGuard::dialogProcedure, 0);
                guard->m_dialog = nullptr;
            }
            return ::DefSubclassProc(window, message, wParam, lParam);
        });
    }

    // One dialog runs at a time on the window's thread.
    static inline LongNameGuard* s_current = nullptr;
    HWND m_owner;
    DWORD m_flags;
    HHOOK m_hook = nullptr;
    HWND m_dialog = nullptr;
    std::wstring m_taken;
    int m_filter = 1;
};

} // namespace

std::optional<FileDialogChoice> runFileDialog(HWND owner, const FileDialogRequest& request)
{
    std::vector<wchar_t> name(TOpenDialog::kNameCapacity, L'\0');
    request.name.copy(name.data(), std::min(request.name.size(), name.size() - 1));
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = request.filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrDefExt = request.defaultExtension;
    dialog.lpstrTitle = request.title;
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | request.flags |
                   (request.entersChosenFolder ? 0 : OFN_NOCHANGEDIR);
    LongNameGuard guard(owner, dialog.Flags);
    enterComApartment();
    const BOOL chosen = request.save ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
    if (!chosen) {
        // Cancelled, or failed (FNERR_BUFFERTOOSMALL among others): nothing chosen,
        // unless the name was one too long for the dialog's own handling.
        if (guard.takenName().empty())
            return std::nullopt;
        return FileDialogChoice{guard.takenName(), guard.takenFilter()};
    }
    if (name[0] == L'\0')
        return std::nullopt;
    return FileDialogChoice{std::wstring(name.data()), static_cast<int>(dialog.nFilterIndex)};
}

std::wstring dialogFilter(std::string_view filters)
{
    std::wstring list;
    while (!filters.empty()) {
        const std::size_t bar = filters.find('|');
        const std::string_view one = filters.substr(0, bar);
        filters = bar == std::string_view::npos ? std::string_view() : filters.substr(bar + 1);
        const std::size_t open = one.rfind('(');
        const std::size_t close = one.rfind(')');
        std::string patterns = "*.*";
        if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
            patterns = std::string(one.substr(open + 1, close - open - 1));
            std::replace(patterns.begin(), patterns.end(), ' ', ';');
            if (patterns == "*")
                patterns = "*.*";
        }
        list += widen(one);
        list += L'\0';
        list += widen(patterns);
        list += L'\0';
    }
    return list;
}

bool TOpenDialog::execute(HWND owner)
{
    FileDialogRequest request;
    request.name = m_fileName;
    request.entersChosenFolder = true;
    const std::optional<FileDialogChoice> chosen = runFileDialog(owner, request);
    if (!chosen)
        return false;
    m_fileName = chosen->name;
    return true;
}

} // namespace vellaro::win32

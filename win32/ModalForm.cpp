// SPDX-License-Identifier: MIT
#include "ModalForm.h"

#include "ChildControl.h"
#include "ErrorBox.h"
#include "WindowProcedure.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vellaro::win32 {
namespace {

// Builds a modal dialog from the fields, texts, list and buttons added to it, and runs a message
// loop until a button is chosen. The add functions only store descriptions, so they must come
// before run(), which calls create() to compute the size and make the controls. Messages reach
// handleMessage through the window procedure, which finds the form in DWLP_USER. The first button
// has takeFields() check and store the entries before m_pressed is set, and that value ends the
// loop and becomes run()'s result.
constexpr char kCannotCreate[] = "Impossible de créer la boîte de dialogue";
constexpr int kMargin = 10;
constexpr int kRowHeight = 24;
constexpr int kLabelWidth = 190;
constexpr int kFieldWidth = 170;
constexpr int kListRowHeight = 14;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
// Field i gets id 200 + i and button i gets 300 + i, so the two ranges stay apart for up to 100
// fields, and both stay clear of IDOK (1) and IDCANCEL (2).
constexpr int kFirstId = 200;
constexpr int kFirstButtonId = 300;

} // namespace

ModalForm::ModalForm(HWND owner, HFONT font, std::wstring caption)
    : m_owner(owner), m_font(font), m_caption(std::move(caption))
{
}

int ModalForm::addNumber(std::wstring label, int minimum, int maximum, int value)
{
    Field field;
    field.label = std::move(label);
    field.minimum = minimum;
    field.maximum = maximum;
    // A start value of 150 in a range of 0 to 99 becomes 99. The minimum must not exceed the
    // maximum.
    field.value = std::clamp(value, minimum, maximum);
    m_fields.push_back(std::move(field));
    // The index returned is what currentText and currentChoice take to name a field.
    return static_cast<int>(m_fields.size()) - 1;
}

int ModalForm::addChoice(std::wstring label, std::vector<std::wstring> texts, int chosen)
{
    Field field;
    field.label = std::move(label);
    field.kind = Kind::Choice;
    field.texts = std::move(texts);
    // A choice needs at least one text: std::clamp requires that its upper bound, here the count
    // minus one, is not below 0.
    field.value = std::clamp(chosen, 0, static_cast<int>(field.texts.size()) - 1);
    m_fields.push_back(std::move(field));
    return static_cast<int>(m_fields.size()) - 1;
}

int ModalForm::addTextField(std::wstring label, std::wstring value)
{
    Field field;
    field.label = std::move(label);
    field.kind = Kind::Text;
    field.text = std::move(value);
    m_fields.push_back(std::move(field));
    return static_cast<int>(m_fields.size()) - 1;
}

// Replaces any earlier list. The row count sets only the height shown, and with 0 rows create()
// makes no list box.
void ModalForm::addList(std::vector<std::wstring> lines, int rows)
{
    m_list = std::move(lines);
    m_listRows = rows;
}

void ModalForm::addText(std::wstring text)
{
    // The order of calls places a text: one added before any field or list goes to the top, a
    // later one below the fields.
    m_texts.push_back({std::move(text), m_fields.empty() && m_listRows == 0});
}

// Runs before the window exists, because the window's height depends on the result; hence the
// screen's context with the form's font.
void ModalForm::measureTexts(int width)
{
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ previous = ::SelectObject(screen, m_font);
    for (Text& text : m_texts) {
        // DT_CALCRECT draws nothing and only sets the box to the wrapped text's size. DT_NOPREFIX
        // matches the static control's SS_NOPREFIX, so an "&" is measured as it will be shown.
        RECT box{0, 0, width, 0};
        ::DrawTextW(screen, text.text.c_str(), -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        text.height = box.bottom + 4;
    }
    ::SelectObject(screen, previous);
    ::ReleaseDC(nullptr, screen);
}

void ModalForm::addButton(std::wstring text)
{
    m_buttons.push_back(std::move(text));
}

void ModalForm::create()
{
    // The dialog manager's own procedure underneath ours: the default button
    // follows the focus, so Enter presses the button Tab moved to.
    registerWindowClass(::GetModuleHandleW(nullptr), kClassName, &ModalForm::procedure,
                        ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), // IDC_ARROW
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr, nullptr,
                        kCannotCreate, DLGWINDOWEXTRA);
    const int fieldsHeight = static_cast<int>(m_fields.size()) * kRowHeight;
    // Includes the gap below the list: 5 rows give 5 * 14 + 4 + 10 = 84, of which the list box
    // itself gets 74.
    const int listHeight = m_listRows > 0 ? m_listRows * kListRowHeight + 4 + kMargin : 0;
    // The last button has no gap after it: two buttons take 2 * (80 + 10) - 10 = 170.
    const int buttonsWidth = static_cast<int>(m_buttons.size()) * (kButtonWidth + kMargin) - kMargin;
    // Label, field and margin make 370, so the form is at least 390 wide. Only a longer row of
    // buttons widens it: five take 440 and give 460.
    const int width = std::max(kLabelWidth + kFieldWidth + kMargin, std::max(buttonsWidth, 300)) +
                      2 * kMargin;
    measureTexts(width - 2 * kMargin);
    int textsHeight = 0;
    for (const Text& text : m_texts)
        textsHeight += text.height;
    const int height =
        kMargin + listHeight + fieldsHeight + textsHeight + kMargin + kButtonHeight + kMargin;
    constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT frame{0, 0, width, height};
    ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    RECT ownerFrame{};
    ::GetWindowRect(m_owner, &ownerFrame);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    // The style lacks WS_VISIBLE, so the window stays hidden until run() shows it with its
    // controls in place.
    m_window = ::CreateWindowExW(
        WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName, m_caption.c_str(), style,
        ownerFrame.left + (ownerFrame.right - ownerFrame.left - frameWidth) / 2,
        ownerFrame.top + (ownerFrame.bottom - ownerFrame.top - frameHeight) / 2, frameWidth,
        frameHeight, m_owner, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!m_window)
        throw std::runtime_error(kCannotCreate);
    ::SetWindowLongPtrW(m_window, DWLP_USER, reinterpret_cast<LONG_PTR>(this));

    int y = kMargin;
    // Used once for the texts on top and once for those below the fields. It moves the shared y on
    // by the measured heights, the same ones that were summed into textsHeight.
    const auto placeTexts = [&](bool onTop) {
        for (const Text& text : m_texts) {
            if (text.onTop != onTop)
                continue;
            createChild(m_window, L"STATIC", text.text.c_str(), SS_LEFT | SS_NOPREFIX, kMargin, y,
                        width - 2 * kMargin, text.height, -1, m_font, kCannotCreate);
            y += text.height;
        }
    };
    placeTexts(true);
    if (m_listRows > 0) {
        HWND list = createChild(m_window, L"LISTBOX", L"",
                                LBS_NOSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER |
                                    WS_TABSTOP,
                                kMargin, y, width - 2 * kMargin, listHeight - kMargin, -1, m_font,
                                kCannotCreate);
        for (const std::wstring& line : m_list)
            ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        y += listHeight;
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        Field& field = m_fields[i];
        const int id = kFirstId + static_cast<int>(i);
        // Made just before its field: Alt and the label's "&" letter goes to the field.
        createChild(m_window, L"STATIC", field.label.c_str(), SS_LEFT, kMargin, y + 3, kLabelWidth,
                    16, -1, m_font, kCannotCreate);
        if (field.kind == Kind::Choice) {
            // For a combo box the height of 120 covers the opened list, not just the closed field.
            field.control = createChild(m_window, L"COMBOBOX", L"",
                                        CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                                        kMargin + kLabelWidth, y, kFieldWidth, 120, id, m_font,
                                        kCannotCreate);
            for (const std::wstring& text : field.texts)
                ::SendMessageW(field.control, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(text.c_str()));
            ::SendMessageW(field.control, CB_SETCURSEL, static_cast<WPARAM>(field.value), 0);
        } else {
            // ES_NUMBER only hinders typing anything but digits; the range and the final text are
            // still checked in takeFields().
            const bool number = field.kind == Kind::Number;
            field.control = createChild(m_window, L"EDIT",
                                        number ? std::to_wstring(field.value).c_str()
                                               : field.text.c_str(),
                                        ES_AUTOHSCROLL | (number ? ES_NUMBER : 0) | WS_BORDER |
                                            WS_TABSTOP,
                                        kMargin + kLabelWidth, y, kFieldWidth, 20, id, m_font,
                                        kCannotCreate);
        }
        y += kRowHeight;
    }
    placeTexts(false);
    y += kMargin;
    // The row of buttons ends at the right margin: in a form 390 wide, two buttons start at 390 -
    // 10 - 170 = 210 and at 300, and end at 380.
    int x = width - kMargin - buttonsWidth;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        createChild(m_window, L"BUTTON", m_buttons[i].c_str(),
                    WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, y, kButtonWidth,
                    kButtonHeight, kFirstButtonId + static_cast<int>(i), m_font, kCannotCreate);
        x += kButtonWidth + kMargin;
    }
}

std::wstring ModalForm::currentText(int field) const
{
    // Reads the live control rather than the stored value, so it works only between create() and
    // the window's destruction.
    const HWND control = m_fields[static_cast<std::size_t>(field)].control;
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    // Takes off the place that was added for the ending null.
    text.pop_back();
    return text;
}

int ModalForm::currentChoice(int field) const
{
    const auto chosen =
        ::SendMessageW(m_fields[static_cast<std::size_t>(field)].control, CB_GETCURSEL, 0, 0);
    // With nothing chosen, the first entry counts as the choice.
    return chosen == CB_ERR ? 0 : static_cast<int>(chosen);
}

// Stops at the first number that does not pass and returns false, which keeps the form open.
// Fields before it have already been stored by then.
bool ModalForm::takeFields()
{
    for (Field& field : m_fields) {
        // The fields lie side by side in the vector, so the distance from its start is the index.
        const int index = static_cast<int>(&field - m_fields.data());
        if (field.kind == Kind::Text) {
            field.text = currentText(index);
            continue;
        }
        if (field.kind == Kind::Choice) {
            field.value = currentChoice(index);
            continue;
        }
        wchar_t text[32] = {};
        ::GetWindowTextW(field.control, text, 32);
        wchar_t* end = nullptr;
        const long value = std::wcstol(text, &end, 10);
        // An empty text would otherwise read as 0, and "12a" leaves end at the "a", so both are
        // refused along with numbers out of range.
        if (text[0] == L'\0' || *end != L'\0' || value < field.minimum || value > field.maximum) {
            std::wstring label = field.label;
            // The message names the field without its mnemonic mark and trailing colon: "&Largeur
            // :" becomes "Largeur".
            if (const auto mark = label.find(L'&'); mark != std::wstring::npos)
                label.erase(mark, 1);
            while (!label.empty() && (label.back() == L' ' || label.back() == L':'))
                label.pop_back();
            showErrorBox(m_window,
                         label + L" : un nombre de " + std::to_wstring(field.minimum) + L" à " +
                             std::to_wstring(field.maximum) + L" est attendu.",
                         m_caption);
            ::SetFocus(field.control);
            ::SendMessageW(field.control, EM_SETSEL, 0, -1);
            return false;
        }
        field.value = static_cast<int>(value);
    }
    return true;
}

LRESULT CALLBACK ModalForm::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ModalForm*>(::GetWindowLongPtrW(window, DWLP_USER));
    // Messages sent while CreateWindowExW is still running come before create() has stored the
    // pointer, so the dialog default takes them.
    if (self == nullptr)
        return ::DefDlgProcW(window, message, wParam, lParam);
    return guardedMessage(window, message,
                          [&] { return self->handleMessage(message, wParam, lParam); });
}

LRESULT ModalForm::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int last = static_cast<int>(m_buttons.size()) - 1;
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Both notices come in the high word. The id test below limits them to this form's fields,
        // so that m_changed runs for nothing else.
        const bool fieldChanged = HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == CBN_SELCHANGE;
        if (fieldChanged && id >= kFirstId && id < kFirstId + static_cast<int>(m_fields.size())) {
            if (m_changed)
                m_changed();
            return 0;
        }
        int pressed = -1;
        // The dialog manager sends IDCANCEL for Escape, which counts as the last button. With a
        // single button, last is 0, so Escape acts as that button and the fields are checked too.
        if (id == IDOK)
            pressed = 0;
        else if (id == IDCANCEL)
            pressed = last;
        else if (id >= kFirstButtonId && id <= kFirstButtonId + last)
            pressed = id - kFirstButtonId;
        if (pressed < 0)
            break;
        // Only the first button takes the fields; the others give them up.
        if (pressed == 0 && !m_fields.empty() && !takeFields())
            return 0;
        // Only marks the choice; the loop in run() sees it after this message and takes the window
        // down.
        m_pressed = pressed;
        return 0;
    }
    case WM_CLOSE:
        m_pressed = last;
        return 0;
    case WM_ACTIVATE:
        // A true answer from m_focus keeps DefDlgProcW from handling the activation as well.
        if (m_focus.activated(m_window, wParam, ::GetNextDlgTabItem(m_window, nullptr, FALSE)))
            return 0;
        break;
    default:
        break;
    }
    return ::DefDlgProcW(m_window, message, wParam, lParam);
}

int ModalForm::run()
{
    // At least one button is needed: without one, last would be -1 and closing the window could
    // not end the loop.
    if (m_buttons.empty())
        addButton(L"OK");
    // A failure throws from here, before the owner is disabled, so the owner still takes input.
    create();
    ::EnableWindow(m_owner, FALSE);
    ::ShowWindow(m_window, SW_SHOW);
    HWND first = ::GetNextDlgTabItem(m_window, nullptr, FALSE);
    ::SetFocus(first != nullptr ? first : m_window);
    MSG message;
    bool quit = false;
    // A negative value means that no button has been chosen yet.
    m_pressed = -1;
    while (m_pressed < 0) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW gives 0 for WM_QUIT and -1 for an error; either one ends the form as if the
        // last button had been pressed.
        if (got <= 0) {
            quit = true;
            m_pressed = static_cast<int>(m_buttons.size()) - 1;
            break;
        }
        if (!::IsDialogMessageW(m_window, &message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    // The owner comes back before the form goes, so it keeps the activation.
    ::EnableWindow(m_owner, TRUE);
    ::DestroyWindow(m_window);
    m_window = nullptr;
    // This loop has taken WM_QUIT off the queue, so it is posted again with its exit code for the
    // application's outer loop to end as well.
    if (quit)
        ::PostQuitMessage(static_cast<int>(message.wParam));
    return m_pressed;
}

} // namespace vellaro::win32

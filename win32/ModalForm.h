// SPDX-License-Identifier: MIT
#pragma once

#include "WindowProcedure.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace vellaro::win32 {

/// A small modal window of labelled fields over a row of buttons, made on the
/// fly: the operations' dialogs and the question with "Oui", "Non", "Annuler".
/// Enter presses the default (first) button, Escape and the close box the
/// last one, Tab moves between the fields; a label's or a button's "&" letter
/// with Alt goes to its field or presses the button.
class ModalForm {
public:
    ModalForm(HWND owner, HFONT font, std::wstring caption);

    /// A number field of @p minimum..@p maximum; its value after run() in number(i).
    int addNumber(std::wstring label, int minimum, int maximum, int value);
    /// A choice between texts; its index after run() in choice(i).
    int addChoice(std::wstring label, std::vector<std::wstring> texts, int chosen);
    /// A free text field; what it holds after run() in text(i).
    int addTextField(std::wstring label, std::wstring value);
    /// A list to read, not to choose from, @p rows lines high.
    void addList(std::vector<std::wstring> lines, int rows);
    /// A text, wrapped to the form's width: above the list and the fields when
    /// added before them, above the buttons otherwise.
    void addText(std::wstring text);
    void addButton(std::wstring text);

    /// Told whenever a field's text or choice changes while the form runs.
    void onChange(std::function<void()> changed) { m_changed = std::move(changed); }
    /// What a field holds while the form runs (in onChange()).
    std::wstring currentText(int field) const;
    int currentChoice(int field) const;

    /// Shows the form until a button is pressed; its index, or the last
    /// button's when the form is closed. A number out of its range is refused
    /// with a message naming its range, and the form stays.
    int run();

    int number(int field) const { return m_fields[static_cast<std::size_t>(field)].value; }
    int choice(int field) const { return number(field); }
    const std::wstring& text(int field) const
    {
        return m_fields[static_cast<std::size_t>(field)].text;
    }

    /// Where tests find the form's window while it runs.
    static constexpr wchar_t kClassName[] = L"VellaroModalForm";

private:
    enum class Kind { Number, Choice, Text };
    struct Field {
        std::wstring label;
        Kind kind = Kind::Number;
        int minimum = 0;
        int maximum = 0;
        int value = 0;
        std::vector<std::wstring> texts;
        std::wstring text;
        HWND control = nullptr;
    };

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void create();
    bool takeFields();

    HWND m_owner;
    HFONT m_font;
    std::wstring m_caption;
    std::vector<Field> m_fields;
    struct Text {
        std::wstring text;
        bool onTop = false;
        int height = 0;
    };
    /// The texts' heights at @p width, wrapped as they will show.
    void measureTexts(int width);

    std::vector<Text> m_texts;
    std::vector<std::wstring> m_list;
    int m_listRows = 0;
    std::vector<std::wstring> m_buttons;
    HWND m_window = nullptr;
    std::function<void()> m_changed;
    int m_pressed = -1;
    FocusKeeper m_focus;
};

} // namespace vellaro::win32

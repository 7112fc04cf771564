// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Mnemonics that a keyboard without accented keys reaches: Alt+E opens
/// "&Édition" as Alt+É would, and a form's fields each have a plain letter.

#include <optional>
#include <string>
#include <vector>

namespace vellaro {

/// The letter after the single "&" of @p text (UTF-8), as a code point; none
/// when the text has no mnemonic ("&&" is a plain "&").
std::optional<char32_t> mnemonicOf(const std::string& text);

/// @p letter in lower case and without its accent, for the Latin letters a
/// French text uses ("É" and "é" give "e"); any other letter as it is.
char32_t plainLetter(char32_t letter);

/// The first of @p texts whose mnemonic is @p key, accent and case aside.
std::optional<std::size_t> itemOfMnemonic(const std::vector<std::string>& texts, char32_t key);

/// @p texts, each with a "&" before a letter of its own, for Alt+letter: no
/// two of them, nor one of @p taken (a form's buttons), share a letter, accent
/// and case aside. A word's first letter is taken when it is free, else the
/// text's next free one; only the letters A to Z, which every keyboard has.
/// A text with its own "&" keeps it; one without a free letter gets none.
std::vector<std::string> withMnemonics(const std::vector<std::string>& texts,
                                       const std::vector<std::string>& taken);

} // namespace vellaro

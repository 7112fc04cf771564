// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The one table of the forms an image is read and written in: everyone who
/// asks "what is this file" (the converter, its help, the editor, the file
/// dialogs) reads it. A new form is its reader and writer, its values in
/// DumpFormat and DumpFormatChoice, and one row of kFormats (FileFormats.cpp).

#include "Dump.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vellaro {

class ByteSource;

struct FileFormat {
    DumpFormat format;
    /// Forcing this form on the command line.
    DumpFormatChoice choice;
    /// For messages, French: "binaire", "Intel HEX", "S-record".
    const char* name;
    /// The value of --dump-format.
    const char* word;
    /// Lower case, without the dot; a name ending so is this form, in any
    /// case. The first is the one written.
    std::span<const char* const> extensions;
    /// The file dialogs' description of the form, French.
    const char* filterName;
    /// What starts a record line; '\0' for a form that has no lines.
    char recordMark;
    /// Whether @p c after the mark makes a line start a record when the
    /// content alone tells the form.
    bool (*followsMark)(char c);
    DumpResult (*read)(ByteSource& source);
    /// The whole file for @p dataprog; @p imageName goes where the form keeps a name.
    std::string (*write)(const Image& dataprog, const std::string& imageName);
};

/// Every form, in the order help and dialogs list them.
std::span<const FileFormat> fileFormats();
const FileFormat& fileFormat(DumpFormat format);

/// The form @p path's extension gives, in any case; nullopt for other names.
std::optional<DumpFormat> dumpFormatOfName(std::string_view path);

/// The choice --dump-format @p word asks for: a form's word, or "text" for
/// either record form; nullopt for any other word.
std::optional<DumpFormatChoice> dumpFormatChoiceOfWord(std::string_view word);
/// "bin, ihex, srec ou text": the words --dump-format takes.
std::string dumpFormatWords();

/// ".hex .ihx .ihex .mcs": @p format's extensions as a name ends.
std::string extensionList(const FileFormat& format);
/// "*.hex *.HEX *.ihx …": a dialog's patterns for @p format, in both cases
/// since some dialogs match names case by case.
std::string dialogPatterns(const FileFormat& format);
/// "Intel HEX (*.hex *.HEX …)": one entry of a dialog's list of filters.
std::string dialogFilter(const FileFormat& format);

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "FileFormats.h"

#include "DumpReader.h"
#include "HexDigit.h"
#include "IntelHex.h"
#include "PathParts.h"
#include "SRecord.h"

#include <algorithm>
#include <cctype>

namespace vellaro {
namespace {

// Keeps one table row for each dump form, tying its names, extensions and record mark to the
// functions that read and write it. The lookups scan those rows, so a form's traits are stated
// once. When a dump is read, a forced choice or the path's extension picks the row; otherwise the
// content is matched against the record marks, and the row's reader is then called. Extensions are
// written here in lower case without the dot, because the name lookup compares them that way.
constexpr const char* kBinaryExtensions[] = {"bin", "rom", "img"};
constexpr const char* kIntelHexExtensions[] = {"hex", "ihx", "ihex", "mcs"};
constexpr const char* kSRecordExtensions[] = {"s19", "s28", "s37", "srec", "mot"};

// Tells a record such as "S1..." from prose that merely starts with "S"; not consulted when the
// user forces text.
bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The string carries the raw bytes, NULs included, so its size counts and not a terminator. The
// unnamed parameter is there to fit the table's write pointer.
std::string binaryText(const Image& dataprog, const std::string&)
{
    return std::string(dataprog.begin(), dataprog.end());
}

std::string intelHexFile(const Image& dataprog, const std::string&)
{
    return intelHexText(dataprog);
}

// A '\0' mark makes content detection skip the row before it calls followsMark, which is why the
// binary row can leave that null.
const FileFormat kFormats[] = {
    {.format = DumpFormat::Binary,
     .choice = DumpFormatChoice::Binary,
     .name = "binaire",
     .word = "bin",
     .extensions = kBinaryExtensions,
     .filterName = "Images binaires",
     .recordMark = '\0',
     .followsMark = nullptr,
     .read = &readBinaryDump,
     .write = &binaryText},
    {.format = DumpFormat::IntelHex,
     .choice = DumpFormatChoice::IntelHex,
     .name = "Intel HEX",
     .word = "ihex",
     .extensions = kIntelHexExtensions,
     .filterName = "Intel HEX",
     .recordMark = ':',
     .followsMark = &isHexDigit,
     .read = &readIntelHex,
     .write = &intelHexFile},
    {.format = DumpFormat::SRecord,
     .choice = DumpFormatChoice::SRecord,
     .name = "S-record",
     .word = "srec",
     .extensions = kSRecordExtensions,
     .filterName = "S-records",
     .recordMark = 'S',
     .followsMark = &isDecimalDigit,
     .read = &readSRecord,
     .write = &sRecordText},
};

constexpr const char* kEitherTextWord = "text";

} // namespace

std::span<const FileFormat> fileFormats()
{
    return kFormats;
}

const FileFormat& fileFormat(DumpFormat format)
{
    for (const FileFormat& row : kFormats) {
        if (row.format == format)
            return row;
    }
    // A value without a row gets the binary one, so that row must stay first.
    return kFormats[0];
}

const char* dumpFormatName(DumpFormat format)
{
    return fileFormat(format).name;
}

std::optional<DumpFormat> dumpFormatOfName(std::string_view path)
{
    std::string extension = extensionOf(std::string(path));
    if (extension.empty())
        return std::nullopt;
    extension.erase(0, 1); // the "."
    // "DUMP.HEX" is looked up as "hex". The unsigned char parameter keeps bytes above 0x7F from
    // reaching tolower as negative values, which is undefined.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const FileFormat& row : kFormats) {
        if (std::find(row.extensions.begin(), row.extensions.end(), extension) !=
            row.extensions.end())
            return row.format;
    }
    return std::nullopt;
}

std::optional<DumpFormatChoice> dumpFormatChoiceOfWord(std::string_view word)
{
    // This word covers two forms, so it has no row of its own. Matching is case-sensitive.
    if (word == kEitherTextWord)
        return DumpFormatChoice::Text;
    for (const FileFormat& row : kFormats) {
        if (word == row.word)
            return row.choice;
    }
    return std::nullopt;
}

std::string dumpFormatWords()
{
    std::string words;
    for (const FileFormat& row : kFormats)
        words += std::string(row.word) + ", ";
    // Cuts the last ", ", giving "bin, ihex, srec ou text"; an empty table would make the size
    // wrap.
    words.resize(words.size() - 2);
    return words + " ou " + kEitherTextWord;
}

std::string extensionList(const FileFormat& format)
{
    std::string list;
    for (const char* extension : format.extensions)
        list += (list.empty() ? "." : " .") + std::string(extension);
    return list;
}

std::string dialogPatterns(const FileFormat& format)
{
    std::string patterns;
    // Taken by copy, since it is upper-cased in place for the second pattern: "bin" gives "*.bin
    // *.BIN".
    for (std::string extension : format.extensions) {
        patterns += (patterns.empty() ? "*." : " *.") + extension;
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        patterns += " *." + extension;
    }
    return patterns;
}

std::string dialogFilter(const FileFormat& format)
{
    return std::string(format.filterName) + " (" + dialogPatterns(format) + ")";
}

} // namespace vellaro

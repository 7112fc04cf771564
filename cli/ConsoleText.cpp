// SPDX-License-Identifier: MIT
#include "ConsoleText.h"

#include "Commands.h"
#include "Messages.h"
#include "platform/FileIO.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vellaro::cli {
namespace {

/// The characters of @p text, each as its bytes; a control character becomes
/// "?" so that a message stays on its line.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A UTF-8 continuation byte (binary 10xxxxxx) joins the character before it, so "é", C3
        // A9, is one entry. One at the very start has nothing to join and becomes an entry of its
        // own.
        if ((byte & 0xC0) == 0x80 && !out.empty())
            out.back() += c;
        else
            out.emplace_back(byte < 0x20 || byte == 0x7F ? "?" : std::string(1, c));
    }
    return out;
}

// The comparison of sizes is strict: a text equal to the prefix does not match, so what a caller
// cuts off after the prefix is not empty.
bool startsWith(const std::string& text, std::string_view prefix)
{
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Writes the byte as a backslash, "x" and two digits: 0x1B has the high half 1 and the low half
// 11, which gives \x1B.
void appendHex(std::string& out, unsigned char byte)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

/// "MESSAGE (REASON)", or the message alone when no reason is known.
std::string withReason(const std::string& message, FileError reason, const char* readOnlyFile)
{
    const std::string why = reasonText(reason, readOnlyFile);
    return why.empty() ? message : message + " (" + why + ")";
}

} // namespace

std::string escapedControls(const std::string& text)
{
    // C2 is also the first byte of ordinary characters such as "«", C2 AB. Such a text merely
    // takes the slower way below, which copies it unchanged.
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || byte == 0xC2;
    });
    if (plain) // nearly every line
        return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        // Both bytes are escaped together, C2 9B becoming \xC2\x9B, and the increment steps over
        // the second. Left to the next turn, 9B would pass as an ordinary byte and reach the
        // console raw.
        if (c1) {
            appendHex(out, byte);
            appendHex(out, static_cast<unsigned char>(text[++i]));
        } else if (byte < 0x20 || byte == 0x7F) {
            appendHex(out, byte);
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string consoleLine(const std::string& file, const std::string& message)
{
    // The newline is added after the escaping, so it is the only one in the result: a newline
    // inside a file name shows as \x0A and cannot start a second line.
    return std::string(kProgram) + ": " + escapedControls(file) + ": " + escapedControls(message) +
           "\n";
}

std::string consoleLine(const std::string& message)
{
    return std::string(kProgram) + ": " + escapedControls(message) + "\n";
}

std::string noteLine(const std::string& file, std::uint64_t line, const std::string& text)
{
    const std::string place = line > 0 ? file + ":" + std::to_string(line) : file;
    return consoleLine(place, "note: " + text);
}

void printLine(const std::string& line, std::FILE* out)
{
    std::fputs(line.c_str(), out);
}

// Lengths are counted in characters, not bytes, so an accented letter is never cut in half. A text
// of 32 characters is shown whole; one of 40 shows its first 16, an ellipsis, its last 8 and "(40
// caractères)".
std::string quotedShort(const std::string& text)
{
    constexpr std::size_t kLongest = 32;
    constexpr std::size_t kHead = 16;
    constexpr std::size_t kTail = 8;
    const std::vector<std::string> shown = characters(text);
    std::string out = "« ";
    if (shown.size() <= kLongest) {
        for (const std::string& c : shown)
            out += c;
        return out + " »";
    }
    for (std::size_t i = 0; i < kHead; ++i)
        out += shown[i];
    out += "…";
    // The subtraction cannot wrap, as only texts longer than kLongest come this far; kLongest must
    // stay at least kHead plus kTail, or the two ends would overlap.
    for (std::size_t i = shown.size() - kTail; i < shown.size(); ++i)
        out += shown[i];
    return out + " » (" + std::to_string(shown.size()) + " caractères)";
}

// An empty result means that there is no reason to tell, and callers then leave out the
// parentheses. The wording for a read-only file comes from the caller, who knows which file it is;
// it must not be null, since it is turned into a string.
std::string reasonText(FileError error, const char* readOnlyFile)
{
    switch (error) {
    case FileError::None:
        return {};
    case FileError::NotFound:
        return "il n'existe pas";
    case FileError::FolderNotFound:
        return "son dossier n'existe pas";
    case FileError::NotAFolder:
        return "un élément du chemin n'est pas un dossier";
    case FileError::IsFolder:
        return "c'est un dossier";
    case FileError::NotRegular:
        return "ce n'est pas un fichier ordinaire";
    case FileError::AccessDenied:
        return "accès refusé";
    case FileError::FolderNotWritable:
        return "écriture refusée dans le dossier";
    case FileError::ReadOnlyFile:
        return readOnlyFile;
    case FileError::InUse:
        return "il est ouvert par un autre programme";
    case FileError::NameTooLong:
        return "nom trop long";
    case FileError::LinkLoop:
        return "boucle de liens symboliques";
    case FileError::NoSpace:
        return "plus de place sur le disque";
    case FileError::NoInode:
        return "plus d'inode libre sur le disque";
    case FileError::QuotaExceeded:
        return "quota de disque dépassé";
    case FileError::ReadOnlyDisk:
        return "le disque est en lecture seule";
    case FileError::TooManyOpenFiles:
        return "trop de fichiers ouverts";
    case FileError::InputOutput:
        return "erreur d'entrée-sortie";
    case FileError::OutOfMemory:
        return "mémoire insuffisante";
    case FileError::Other:
        break;
    }
    return "refusé par le système";
}

std::string cannotOpen(FileError reason)
{
    // The empty wording makes ReadOnlyFile count as no known reason here, so the message then
    // stands alone.
    return withReason("impossible d'ouvrir le fichier", reason, "");
}

// The failure is told here, so a caller that gets null only has to choose its status and must not
// print a second message.
std::unique_ptr<ByteSource> openInput(const std::string& path)
{
    FileError reason = FileError::None;
    std::unique_ptr<ByteSource> source = openSheetFile(path, &reason);
    if (!source)
        printLine(consoleLine(path, cannotOpen(reason)));
    return source;
}

// The job's messages carry their path after a fixed prefix. Each known prefix is cut off to get
// that path back and the line is reworded in the console's form; the sheet's own path serves only
// for a message that no branch recognises.
std::string jobErrorLine(const std::string& message, const std::string& sheetPath, FileError reason)
{
    if (startsWith(message, messages::kCannotOpenSheet)) {
        const std::string path = message.substr(std::strlen(messages::kCannotOpenSheet));
        return consoleLine(path, cannotOpen(reason));
    }
    if (startsWith(message, messages::kCannotCreateImage)) {
        const std::string path = message.substr(std::strlen(messages::kCannotCreateImage));
        return consoleLine(path, withReason("impossible de créer le fichier", reason,
                                            "l'image existante est en lecture seule"));
    }
    if (startsWith(message, messages::kCannotWriteImage)) {
        // "OUT : il remplacerait le fichier lu IN ; ..." when the output is an input.
        const std::string rest = message.substr(std::strlen(messages::kCannotWriteImage));
        const std::size_t clash = rest.find(messages::kWouldReplaceInput);
        // The cut is made before the marker, so the marker's own words stay in the message, and
        // the reason is not used.
        if (clash != std::string::npos)
            return consoleLine(rest.substr(0, clash),
                               "impossible d'écrire le fichier" + rest.substr(clash));
        return consoleLine(rest, withReason("impossible d'écrire le fichier", reason,
                                            "le fichier existant est en lecture seule"));
    }
    if (startsWith(message, messages::kNotFlushed)) {
        const std::string rest = message.substr(std::strlen(messages::kNotFlushed));
        const std::size_t flushReason = rest.find(messages::kNotFlushedReason);
        // Without the marker, the path cannot be told from the rest, so the message falls through
        // to the end and is shown whole.
        if (flushReason != std::string::npos)
            return consoleLine(rest.substr(0, flushReason),
                               "le nouveau fichier" + rest.substr(flushReason));
    }
    if (startsWith(message, messages::kCannotReadSheet))
        return consoleLine(message.substr(std::strlen(messages::kCannotReadSheet)),
                           "erreur de lecture du fichier");
    return consoleLine(sheetPath, message);
}

bool writeToStandardOutput(const std::string& text, const char* what)
{
    // A write may only fill the buffer, with a full disk or a closed pipe showing at the flush, so
    // both are tested, as is an error left on the stream by earlier output.
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
        std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    printLine(consoleLine(std::string("impossible d'écrire ") + what + " sur la sortie standard"));
    return false;
}

bool writeSheetToStandardOutput(const std::string& sheet)
{
#ifdef _WIN32
    // In text mode each LF would become CR LF, and a line end would come out as CR CR LF. The mode
    // is not set back, so later output to the stream is binary too.
    _setmode(_fileno(stdout), _O_BINARY); // the sheet's CR LF as they are
#endif
    return writeToStandardOutput(sheet, "la feuille");
}

} // namespace vellaro::cli

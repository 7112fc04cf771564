// SPDX-License-Identifier: MIT
#include "ConsoleText.h"

#include "Commands.h"
#include "Messages.h"

#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vellaro::cli {
namespace {

namespace fs = std::filesystem;

fs::path pathOf(const std::string& utf8)
{
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

/// The characters of @p text, each as its bytes; a control character becomes
/// "?" so that a message stays on its line.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80 && !out.empty())
            out.back() += c;
        else
            out.emplace_back(byte < 0x20 || byte == 0x7F ? "?" : std::string(1, c));
    }
    return out;
}

bool startsWith(const std::string& text, std::string_view prefix)
{
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string whyNotReadable(const std::string& path)
{
    std::error_code error;
    switch (fs::status(pathOf(path), error).type()) {
    case fs::file_type::not_found:
        return "il n'existe pas";
    case fs::file_type::directory:
        return "c'est un dossier";
    case fs::file_type::regular:
    case fs::file_type::none: // its folder cannot be searched
        return "accès refusé";
    default:
        return "ce n'est pas un fichier ordinaire";
    }
}

std::string whyNotReplaceable(const std::string& target)
{
    const fs::path path = pathOf(target);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    switch (status.type()) {
    case fs::file_type::directory:
        return "c'est un dossier";
    case fs::file_type::regular: {
        constexpr fs::perms kWrite =
            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((status.permissions() & kWrite) == fs::perms::none)
            return "l'image existante est en lecture seule";
        return "accès refusé";
    }
    case fs::file_type::not_found: {
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        if (fs::status(folder, error).type() == fs::file_type::not_found)
            return "son dossier n'existe pas";
        return "écriture refusée dans le dossier";
    }
    case fs::file_type::none:
        return "accès refusé";
    default: // the new image would take the place of a link or a special file
        return "écriture refusée dans le dossier";
    }
}

} // namespace

std::string consoleLine(const std::string& file, const std::string& message)
{
    return std::string(kProgram) + ": " + file + ": " + message + "\n";
}

std::string consoleLine(const std::string& message)
{
    return std::string(kProgram) + ": " + message + "\n";
}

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
    for (std::size_t i = shown.size() - kTail; i < shown.size(); ++i)
        out += shown[i];
    return out + " » (" + std::to_string(shown.size()) + " caractères)";
}

std::string cannotOpen(const std::string& path)
{
    return "impossible d'ouvrir le fichier (" + whyNotReadable(path) + ")";
}

std::string jobErrorLine(const std::string& message, const std::string& sheetPath)
{
    if (startsWith(message, messages::kCannotOpenSheet)) {
        const std::string path = message.substr(std::strlen(messages::kCannotOpenSheet));
        return consoleLine(path, cannotOpen(path));
    }
    if (startsWith(message, messages::kCannotCreateImage)) {
        const std::string path = message.substr(std::strlen(messages::kCannotCreateImage));
        return consoleLine(path,
                           "impossible de créer le fichier (" + whyNotReplaceable(path) + ")");
    }
    if (startsWith(message, messages::kCannotWriteImage)) {
        // "OUT : il remplacerait le fichier lu IN ; ..." when the output is an input.
        const std::string rest = message.substr(std::strlen(messages::kCannotWriteImage));
        const std::size_t reason = rest.find(messages::kWouldReplaceInput);
        return consoleLine(rest.substr(0, reason),
                           "impossible d'écrire le fichier" +
                               (reason == std::string::npos ? std::string() : rest.substr(reason)));
    }
    if (startsWith(message, messages::kNotFlushed)) {
        const std::string rest = message.substr(std::strlen(messages::kNotFlushed));
        const std::size_t reason = rest.find(messages::kNotFlushedReason);
        if (reason != std::string::npos)
            return consoleLine(rest.substr(0, reason),
                               "le nouveau fichier" + rest.substr(reason));
    }
    if (startsWith(message, messages::kCannotReadSheet))
        return consoleLine(message.substr(std::strlen(messages::kCannotReadSheet)),
                           "erreur de lecture du fichier");
    return consoleLine(sheetPath, message);
}

} // namespace vellaro::cli

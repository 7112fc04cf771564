/*
 * Converts one registry key between a list of typed values and the registry's export text. Writing
 * goes from formatKeyText through formatValue, which picks the quoted, dword or hex form for each
 * value. Reading goes from parseKeyText through decodeInput and splitLines to takeValueLine, and
 * apply then merges each result into the list. The line list holds views into the decoded text, so
 * that text must outlive it, and a shared line index lets a wrapped hex list consume several
 * lines. Malformed input anywhere ends the parse with nullopt instead of a partial list.
 */
#include "RegistryText.h"

#include <cstdio>

namespace vellaro::settings::registry {
namespace {

// Hex data is wrapped once a line reaches this many characters, so that with
// its "\" no line is longer than 80.
constexpr std::size_t kWrapColumn = 77;
constexpr const char* kContinuation = "\\\r\n  ";
// Must equal the number of spaces that end kContinuation, because formatValue restarts its column
// count from it after a wrap.
constexpr std::size_t kContinuationIndent = 2;

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds only A to Z, whatever the locale, so names that differ in the case of an accented letter
// count as different.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimLeft(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s)
{
    return trimLeft(trimRight(s));
}

// Returns -1 for a character that is no hex digit; callers must test this before shifting the
// result into a number.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/// 1 to @p maxDigits hex digits making the whole of @p s.
std::optional<std::uint32_t> parseHex(std::string_view s, std::size_t maxDigits)
{
    // The digit limit also prevents overflow: eight digits fill the 32 bits exactly, and two
    // digits fit a byte.
    if (s.empty() || s.size() > maxDigits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : s) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Expects a code point up to 0x10FFFF that is not a surrogate; utf16ToUtf8 sees to that before
// calling. For example, 0xE9 takes the second branch and becomes C3 A9.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

/// UTF-16LE code units (without terminator) as UTF-8; nullopt on a lone surrogate.
std::optional<std::string> utf16ToUtf8(const std::uint8_t* bytes, std::size_t units)
{
    std::string out;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t unit = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        // A high surrogate must be followed at once by a low one, and both are consumed together.
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= units)
                return std::nullopt;
            const std::uint32_t low = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        }
        appendUtf8(out, unit);
    }
    return out;
}

/// The text of a String value when it can be written between quotes: a
/// terminated single line without NULs. nullopt otherwise (it is then written in hex).
std::optional<std::string> quotableText(const std::vector<std::uint8_t>& data)
{
    // The data must hold whole UTF-16 units and at least the terminator. Two zero bytes pass with
    // no units left and give an empty string.
    if (data.size() < 2 || data.size() % 2 != 0)
        return std::nullopt;
    const std::size_t units = data.size() / 2 - 1;
    if (data[2 * units] != 0 || data[2 * units + 1] != 0)
        return std::nullopt;
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned unit = data[2 * i] | (data[2 * i + 1] << 8);
        // The parser works line by line and quoted text has no escape for a line break, so such
        // text has to go out as hex. An inner NUL is kept the same way.
        if (unit == 0 || unit == '\r' || unit == '\n')
            return std::nullopt;
    }
    return utf16ToUtf8(data.data(), units);
}

// Adds a backslash before each backslash and quote, the two escapes takeQuoted accepts: C:\Temp is
// written as "C:\\Temp".
std::string quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Tries the readable form for the type first and falls back to hex. A String that quotableText
// rejects, or a Dword that is not four bytes long, is written as hex(N) with its type number, so
// neither its type nor its bytes are lost.
std::string formatValue(const Value& value)
{
    std::string line = value.name.empty() ? std::string("@") : quote(value.name);
    line += '=';
    if (value.type == ValueType::String) {
        if (auto text = quotableText(value.data))
            return line + quote(*text);
    }
    char buffer[32];
    if (value.type == ValueType::Dword && value.data.size() == 4) {
        // The bytes are stored least significant first, while the text shows the number: 2a 00 00
        // 00 is written as dword:0000002a.
        const std::uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                     (static_cast<std::uint32_t>(value.data[3]) << 24);
        std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(number));
        return line + buffer;
    }
    if (value.type == ValueType::Binary) {
        line += "hex:";
    } else {
        std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(value.type));
        line += buffer;
    }
    // The prefix counts towards the width. "Configuration"=hex: takes 20 characters, so the first
    // line wraps after 19 bytes (20 + 19 * 3 = 77) and later lines after 25 (2 + 25 * 3 = 77).
    std::size_t column = line.size();
    for (std::size_t i = 0; i < value.data.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned>(value.data[i]));
        line += buffer;
        // Leaving before the comma keeps the last byte free of a trailing comma and of a
        // continuation with nothing after it.
        if (i + 1 == value.data.size())
            break;
        line += ',';
        column += 3;
        if (column >= kWrapColumn) {
            line += kContinuation;
            column = kContinuationIndent;
        }
    }
    return line;
}

/// The text with any byte order mark removed and UTF-16LE turned into UTF-8.
std::optional<std::string> decodeInput(std::string_view text)
{
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF &&
        static_cast<unsigned char>(text[1]) == 0xFE) {
        // An odd byte count cannot be whole UTF-16 units. In the call below, one unit is taken off
        // the count for the byte order mark that is skipped.
        if (text.size() % 2 != 0)
            return std::nullopt;
        return utf16ToUtf8(reinterpret_cast<const std::uint8_t*>(text.data()) + 2,
                           text.size() / 2 - 1);
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return std::string(text);
}

// The views point into the caller's text, which must stay alive and unchanged. A line end at the
// very end of the text adds no empty line after it.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

/// A quoted string at the start of @p s (only \\ and \" are escapes); @p s is
/// left just after the closing quote.
std::optional<std::string> takeQuoted(std::string_view& s)
{
    if (s.empty() || s.front() != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return out;
        }
        if (c == '\\') {
            // A backslash before any other character, or at the end of the line, makes the string
            // malformed.
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                return std::nullopt;
            out += s[++i];
        } else {
            out += c;
        }
    }
    // The line ended without a closing quote; the caller's view has not been moved.
    return std::nullopt;
}

/// A comma-separated byte list, continued on the next lines while a line ends
/// with "\"; @p index is left on the last line used.
std::optional<std::vector<std::uint8_t>>
takeHexList(std::string_view first, const std::vector<std::string_view>& lines, std::size_t& index)
{
    std::string list(trimRight(first));
    // Joins the continued lines into one list before splitting at commas. The index moves in step,
    // so that the caller's loop resumes after the last joined line; a backslash on the final line
    // of the text is an error.
    while (!list.empty() && list.back() == '\\') {
        list.pop_back();
        if (++index >= lines.size())
            return std::nullopt;
        list += trimRight(trimLeft(lines[index]));
    }
    std::vector<std::uint8_t> bytes;
    std::string_view rest = list;
    // No bytes at all is valid: formatValue writes empty binary data as a bare "hex:".
    if (trim(rest).empty())
        return bytes;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view token = trim(rest.substr(0, comma));
        const bool last = comma == std::string_view::npos;
        // An empty item is accepted only at the end, so "01,02," gives two bytes while "01,,02" is
        // malformed.
        if (token.empty() && !last)
            return std::nullopt;
        if (!token.empty()) {
            const auto byte = parseHex(token, 2);
            if (!byte)
                return std::nullopt;
            bytes.push_back(static_cast<std::uint8_t>(*byte));
        }
        if (last)
            return bytes;
        rest.remove_prefix(comma + 1);
    }
}

struct ParsedValue {
    std::string name;
    std::optional<Value> value; ///< empty for "-": the value is deleted
};

// Parses a name, "=" and data from a line that the caller has trimmed and found not empty; the
// first character is read without a check. The index changes only when a hex list continues on
// further lines.
std::optional<ParsedValue>
takeValueLine(std::string_view line, const std::vector<std::string_view>& lines, std::size_t& index)
{
    ParsedValue parsed;
    if (line.front() == '@') {
        line.remove_prefix(1);
    } else {
        auto name = takeQuoted(line);
        if (!name)
            return std::nullopt;
        parsed.name = std::move(*name);
    }
    line = trimLeft(line);
    if (line.empty() || line.front() != '=')
        return std::nullopt;
    line = trimLeft(line.substr(1));

    Value value;
    value.name = parsed.name;
    // Returns with the inner value still unset, which apply takes as a request to delete the name.
    if (line == "-")
        return parsed;
    if (!line.empty() && line.front() == '"') {
        auto text = takeQuoted(line);
        // Only blanks may follow the closing quote.
        if (!text || !trim(line).empty())
            return std::nullopt;
        auto data = stringData(*text);
        if (!data)
            return std::nullopt;
        value.type = ValueType::String;
        value.data = std::move(*data);
    } else if (startsWithNoCase(line, "dword:")) {
        const auto number = parseHex(trim(line.substr(6)), 8);
        if (!number)
            return std::nullopt;
        value.type = ValueType::Dword;
        // Stores the least significant byte first, the order formatValue reads back: 0000002a
        // becomes 2a 00 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
    } else if (startsWithNoCase(line, "hex")) {
        line.remove_prefix(3);
        value.type = ValueType::Binary;
        // The type number in parentheses is hex and replaces the Binary default; empty parentheses
        // fail in parseHex.
        if (!line.empty() && line.front() == '(') {
            const auto close = line.find(')');
            if (close == std::string_view::npos)
                return std::nullopt;
            const auto type = parseHex(line.substr(1, close - 1), 8);
            if (!type)
                return std::nullopt;
            value.type = static_cast<ValueType>(*type);
            line.remove_prefix(close + 1);
        }
        if (line.empty() || line.front() != ':')
            return std::nullopt;
        auto bytes = takeHexList(line.substr(1), lines, index);
        if (!bytes)
            return std::nullopt;
        value.data = std::move(*bytes);
    } else {
        return std::nullopt;
    }
    parsed.value = std::move(value);
    return parsed;
}

// A later line for the same name replaces the earlier value in its place and keeps the first
// spelling of the name. Deleting a name that is not in the list does nothing.
void apply(std::vector<Value>& values, ParsedValue parsed)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (equalsNoCase(it->name, parsed.name)) {
            if (parsed.value) {
                parsed.value->name = it->name;
                *it = std::move(*parsed.value);
            } else {
                values.erase(it);
            }
            // Stopping here is required after an erase, which invalidates the iterator; names stay
            // unique, so no second match can follow.
            return;
        }
    }
    if (parsed.value)
        values.push_back(std::move(*parsed.value));
}

} // namespace

std::optional<std::vector<std::uint8_t>> stringData(std::string_view text)
{
    std::vector<std::uint8_t> out;
    auto push = [&out](std::uint32_t unit) {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t cp = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return std::nullopt;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end never
        // reads past the text.
        if (i + length > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Smallest code point allowed for each sequence length, indexed by that length. It rejects
        // overlong forms: C0 80 decodes to 0, below the 0x80 required of two bytes.
        static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        if (cp >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves: 0x1F600 leaves 0xF600, giving D83D
            // and DE00.
            push(0xD800 + ((cp - 0x10000) >> 10));
            push(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            push(cp);
        }
        i += length;
    }
    push(0);
    return out;
}

std::string formatKeyText(std::string_view keyName, const std::vector<Value>& values)
{
    std::string out = kExportHeader;
    out += "\r\n\r\n[";
    out += keyName;
    out += "]\r\n";
    for (const Value& value : values) {
        out += formatValue(value);
        out += "\r\n";
    }
    out += "\r\n";
    return out;
}

// Walks the lines while tracking which section they belong to. Repeated sections for the key are
// merged in order, and a key that is present without values gives an empty list, not nullopt.
std::optional<std::vector<Value>> parseKeyText(std::string_view text, std::string_view keyName)
{
    const auto decoded = decodeInput(text);
    if (!decoded)
        return std::nullopt;
    const auto lines = splitLines(*decoded);
    if (lines.empty() || trimRight(lines[0]) != kExportHeader)
        return std::nullopt;

    enum class Section { None, Ours, Other } section = Section::None;
    bool found = false;
    std::vector<Value> values;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = trim(lines[i]);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // At least one character is needed between the brackets, which makes the front() call
            // on the name valid.
            if (line.size() < 3 || line.back() != ']')
                return std::nullopt;
            std::string_view name = line.substr(1, line.size() - 2);
            if (name.front() == '-') {
                // A deleted key: ours is then missing unless a later section adds it again.
                if (equalsNoCase(name.substr(1), keyName)) {
                    found = false;
                    values.clear();
                }
                section = Section::Other;
            } else if (equalsNoCase(name, keyName)) {
                section = Section::Ours;
                found = true;
            } else {
                section = Section::Other;
            }
            continue;
        }
        if (line.front() != '"' && line.front() != '@')
            return std::nullopt;
        // A value before the first section header belongs to no key, so the text is malformed.
        if (section == Section::None)
            return std::nullopt;
        // Values of other sections are parsed too, both to check them and to move the index past
        // their continued hex lines.
        auto parsed = takeValueLine(line, lines, i);
        if (!parsed)
            return std::nullopt;
        if (section == Section::Ours)
            apply(values, std::move(*parsed));
    }
    if (!found)
        return std::nullopt;
    return values;
}

} // namespace vellaro::settings::registry

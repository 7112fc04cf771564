// The registry's export text: what we write, and what we accept reading.

#include "RegistryText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellaro::settings::registry {
namespace {

using Data = std::vector<std::uint8_t>;

constexpr const char* kKey = "HKEY_CURRENT_USER\\SOFTWARE\\Halvik\\Drosen\\Brevanto\\V1.0\\Config";

// Byte i holds the value i, so a lost, doubled or swapped byte shows. The cast wraps after 255:
// 260 bytes run from 00 to ff and then from 00 to 03.
Data counting(std::size_t size)
{
    Data data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i);
    return data;
}

// Splits at CR LF and keeps empty lines. The text must end with CR LF; otherwise start stops short
// of the size and the check reports the rest.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

TEST(RegistryText, BinaryValueIsWrittenAsRegeditDoes)
{
    // Thirty bytes are just enough to need a second line: 19 fit beside the name and the other 11
    // follow, indented by two spaces.
    const std::string text =
        formatKeyText(kKey, {{"Configuration", ValueType::Binary, counting(30)}});
    EXPECT_EQ(text, "Windows Registry Editor Version 5.00\r\n"
                    "\r\n"
                    "[HKEY_CURRENT_USER\\SOFTWARE\\Halvik\\Drosen\\Brevanto\\V1.0\\Config]\r\n"
                    "\"Configuration\"=hex:"
                    "00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,\\\r\n"
                    "  13,14,15,16,17,18,19,1a,1b,1c,1d\r\n"
                    "\r\n");
}

TEST(RegistryText, LongHexLinesAreWrappedWithinEightyColumns)
{
    // The prefix of the first value takes 20 columns and each byte with its comma 3, so 19 bytes
    // and the backslash make 78 and a twentieth byte would make 81. A continuation line holds 25
    // bytes: 2 + 75 + 1 = 78. The shorter prefix of x takes 12 columns and leaves room for 22
    // bytes.
    const std::string text =
        formatKeyText(kKey, {{"Configuration", ValueType::Binary, counting(260)},
                             {"x", static_cast<ValueType>(0x42), counting(100)}});
    // The first line feed must belong to a CR LF pair.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    std::size_t continued = 0;
    for (const std::string& line : linesOf(text)) {
        EXPECT_LE(line.size(), 80u) << line;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // two-space indent.
        if (line.rfind("  ", 0) == 0)
            ++continued;
    }
    EXPECT_EQ(continued, 10u + 4u); // 19 + 9 x 25 + 16 bytes, and 22 + 3 x 25 + 3
    EXPECT_NE(text.find("\"x\"=hex(42):00,01,"), std::string::npos);
}

TEST(RegistryText, EveryKindOfValueRoundTrips)
{
    // Some values do not fit the usual form of their type. Unterminated would gain a terminator if
    // written as a quoted string, and ShortNumber has two bytes where dword text stands for four.
    // Both must still come back with the same type and bytes.
    const std::vector<Value> values = {
        {"Configuration", ValueType::Binary, counting(260)},
        {"Empty", ValueType::Binary, {}},
        {"One", ValueType::Binary, {0xff}},
        {"Path", ValueType::String, *stringData("C:\\mes\\\"seq\".txt")},
        {"Accents", ValueType::String, *stringData("Données é €")},
        {"Lines", ValueType::String, *stringData("a\r\nb")},
        {"Unterminated", ValueType::String, {'a', 0}},
        {"Expand", ValueType::ExpandString, *stringData("%TEMP%\\x")},
        {"Number", ValueType::Dword, {0x2a, 0, 0, 0x80}},
        {"ShortNumber", ValueType::Dword, {1, 2}},
        {"Big", ValueType::Qword, counting(8)},
        {"Nothing", ValueType::None, {}},
        {"Odd", static_cast<ValueType>(0x12345678), counting(3)},
        {"", ValueType::String, *stringData("default")},
        {"Back\\slash \"quoted\"", ValueType::Binary, {1}},
    };
    const std::string text = formatKeyText(kKey, values);
    // The parser returns an optional, which equals the list only when it holds a value with the
    // same entries in the same order.
    EXPECT_EQ(parseKeyText(text, kKey), values) << text;
    // The four bytes are little-endian: 2a 00 00 80 reads as 8000002a.
    EXPECT_NE(text.find("\"Number\"=dword:8000002a\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"Path\"=\"C:\\\\mes\\\\\\\"seq\\\".txt\"\r\n"), std::string::npos);
    // An expandable string is written as its UTF-16LE bytes, so the percent sign becomes 25,00.
    EXPECT_NE(text.find("\"Expand\"=hex(2):25,00,"), std::string::npos);
    // The value with an empty name is the key's default, written as @ without quotes.
    EXPECT_NE(text.find("@=\"default\"\r\n"), std::string::npos);
}

TEST(RegistryText, HandWrittenFileIsRead)
{
    // The text mixes LF and CR LF, odd spacing, upper and lower case, and continued lines. The
    // sections for a parent key and for another key also hold a Configuration value, which must
    // not get into the result.
    const std::string text =
        "Windows Registry Editor Version 5.00\n"
        "\n"
        "; written by hand\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Halvik]\n"
        "\"Configuration\"=hex:ff\n"
        "\n"
        "[hkey_current_user\\software\\halvik\\drosen\\brevanto\\v1.0\\config]\n"
        "  \"configuration\" = hex:00,01,02,\\\n"
        "      03 , 0A,0b,\\\r\n"
        "\t0c\n"
        "\"Gone\"=\"soon\"\n"
        "\"Gone\"=-\n"
        "@=dword:2A\n"
        "\"Old\"=hex(2):41,00,00,00\r\n"
        "\"Old\"=\"new\"\n"
        "\n"
        "[HKEY_CURRENT_USER\\SOFTWARE\\Other]\n"
        "\"Configuration\"=\"not ours\"\n";
    // The name keeps the case it has in the file. Gone is absent because a later line deletes it,
    // and Old has the type and data of its second line. The two digits of dword:2A fill the low
    // byte, and the string new gains a two-byte terminator.
    const std::vector<Value> expected = {
        {"configuration", ValueType::Binary, {0, 1, 2, 3, 0x0a, 0x0b, 0x0c}},
        {"", ValueType::Dword, {0x2a, 0, 0, 0}},
        {"Old", ValueType::String, {'n', 0, 'e', 0, 'w', 0, 0, 0}},
    };
    EXPECT_EQ(parseKeyText(text, kKey), expected);
}

TEST(RegistryText, UnicodeExportIsRead)
{
    // What the registry editor itself exports: UTF-16LE with a byte order mark.
    const std::string utf8 = std::string("Windows Registry Editor Version 5.00\r\n\r\n[") + kKey +
                             "]\r\n\"Configuration\"=hex:01,02\r\n\r\n";
    std::string utf16 = "\xff\xfe";
    // Adding a zero byte after each character gives valid UTF-16LE only because the text is pure
    // ASCII.
    for (char c : utf8) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::vector<Value> expected = {{"Configuration", ValueType::Binary, {1, 2}}};
    EXPECT_EQ(parseKeyText(utf16, kKey), expected);
    // The same text in UTF-8 must also be read when it starts with a byte order mark.
    EXPECT_EQ(parseKeyText("\xef\xbb\xbf" + utf8, kKey), expected);
}

TEST(RegistryText, DeletedKeyIsMissing)
{
    const std::string header = std::string("Windows Registry Editor Version 5.00\r\n\r\n[") + kKey +
                               "]\r\n\"Configuration\"=hex:01\r\n\r\n";
    // A section name with a leading minus deletes the key, so the value read before it is dropped
    // and the result is the one for a missing key.
    EXPECT_EQ(parseKeyText(header + "[-" + kKey + "]\r\n", kKey), std::nullopt);
    // A later plain section creates the key again. Only its presence is checked here.
    EXPECT_TRUE(parseKeyText(header + "[-" + kKey + "]\r\n[" + kKey + "]\r\n", kKey));
}

TEST(RegistryText, MalformedTextIsRefused)
{
    const std::string header = "Windows Registry Editor Version 5.00\r\n";
    // A valid beginning up to the key's section, so that a case built on it fails for the one line
    // it adds.
    const std::string start = header + "\r\n[" + kKey + "]\r\n";
    // Texts with zero bytes are given an explicit length, since the constructor would otherwise
    // stop at the first zero. The odd UTF-16 case has 7 bytes, a mark and two and a half units.
    // The last case shows that a bad value spoils the whole text even in a section that is not
    // ours.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"no header", std::string("[") + kKey + "]\r\n\"Configuration\"=hex:01\r\n"},
        {"old header", std::string("REGEDIT4\r\n\r\n[") + kKey + "]\r\n"},
        {"binary garbage", std::string("\x00\x01\x02\xff\xfe", 5)},
        {"no section for our key", header + "\r\n[HKEY_CURRENT_USER\\X]\r\n"},
        {"value before any section", header + "\"a\"=hex:01\r\n[" + kKey + "]\r\n"},
        {"section not closed", header + "\r\n[" + kKey + "\r\n"},
        {"unknown line", start + "Configuration=hex:01\r\n"},
        {"name not closed", start + "\"Configuration=hex:01\r\n"},
        {"no equals sign", start + "\"Configuration\" hex:01\r\n"},
        {"unknown data kind", start + "\"Configuration\"=qword:01\r\n"},
        {"byte not hex", start + "\"Configuration\"=hex:0g\r\n"},
        {"byte too long", start + "\"Configuration\"=hex:100\r\n"},
        {"empty byte", start + "\"Configuration\"=hex:01,,02\r\n"},
        {"type not closed", start + "\"Configuration\"=hex(3:01\r\n"},
        {"type not hex", start + "\"Configuration\"=hex(z):01\r\n"},
        {"dword too long", start + "\"Configuration\"=dword:123456789\r\n"},
        {"dword empty", start + "\"Configuration\"=dword:\r\n"},
        {"continued past the end", start + "\"Configuration\"=hex:01,\\\r\n"},
        {"string not closed", start + "\"Configuration\"=\"abc\r\n"},
        {"text after string", start + "\"Configuration\"=\"abc\" x\r\n"},
        {"unknown escape", start + "\"Configuration\"=\"a\\qb\"\r\n"},
        {"string not UTF-8", start + "\"Configuration\"=\"\xff\"\r\n"},
        {"odd UTF-16", std::string("\xff\xfeW\0i\0n", 7)},
        {"lone surrogate", std::string("\xff\xfe\x00\xd8", 4)},
        {"bad value in another section", start + "[HKEY_CURRENT_USER\\X]\r\n\"a\"=hex:zz\r\n"},
    };
    // The name in the message tells which case was accepted, and the loop goes on after a failure.
    for (const auto& [name, text] : cases)
        EXPECT_EQ(parseKeyText(text, kKey), std::nullopt) << name;
}

} // namespace
} // namespace vellaro::settings::registry

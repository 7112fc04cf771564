// SPDX-License-Identifier: MIT
// Writes random sheets that exercise every rule of the sheet reader, for the
// byte-for-byte comparison of the Windows and Linux converters.
// Usage: random_sheets FOLDER COUNT SEED
// Built for the host, not the target; scripts/windows-tests.sh builds and runs it.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

std::mt19937_64 rng;

int pick(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(rng);
}
bool chance(int percent)
{
    return pick(1, 100) <= percent;
}

std::string digits(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + pick(0, 9));
    return text;
}

std::string field()
{
    switch (pick(0, 15)) {
    case 0:
        return "*";
    case 1:
        return "*" + std::to_string(pick(0, 300));
    case 2:
        return " *";
    case 3:
        return "";
    case 4:
        return "-" + std::to_string(pick(0, 400));
    case 5:
        return "+" + std::to_string(pick(0, 400));
    case 6:
        return digits(pick(10, 40)); // far beyond any integer type
    case 7:
        return "-" + digits(pick(10, 40));
    case 8:
        return std::to_string(pick(0, 255)) + "x"; // digits then text
    case 9:
        return "abc";
    case 10:
        return std::string(static_cast<std::size_t>(pick(1, 3)), " \v\f"[pick(0, 2)]) +
               std::to_string(pick(0, 999));
    case 11:
        return "- 5";
    case 12:
        return std::string(1, static_cast<char>(pick(128, 255))); // a Windows-1252 letter
    default:
        return std::to_string(pick(0, 600));
    }
}

std::string lineEnd()
{
    const int kind = pick(0, 9);
    if (kind < 5)
        return "\r\n";
    if (kind < 8)
        return "\n";
    if (kind == 8)
        return "\r\r\n";
    return "\t\n"; // a TAB just before the line feed
}

std::string sheet()
{
    std::string text = "Pas";
    for (int k = 0; k < 16; ++k)
        text += "\tPage " + std::to_string(k);
    if (chance(20))
        text += "\xe9t\xe9"; // accented header, single-byte
    text += lineEnd();

    const int shape = pick(0, 9);
    const int lines = shape == 0 ? 0 : shape == 1 ? pick(250, 320) : pick(1, 80);
    for (int n = 0; n < lines; ++n) {
        const int fields = chance(5)
                               ? pick(17, 40)
                               : pick(0, 16); // up to 40 fields make lines over 255 characters
        std::string line;
        for (int k = 0; k < fields; ++k) {
            if (k > 0)
                line += '\t';
            line += field();
            if (chance(2))
                line += '\r'; // a lone carriage return vanishes
            if (chance(1))
                line += '\0'; // an embedded NUL hides the rest of the read from the parser
        }
        if (chance(2))
            line += std::string(static_cast<std::size_t>(pick(200, 600)), ' '); // long padding
        text += line;
        if (n + 1 < lines || chance(70))
            text += lineEnd();
    }
    if (chance(8)) {
        // Byte 26 ends the data; what follows must never be read.
        text.insert(static_cast<std::size_t>(pick(0, static_cast<int>(text.size()))), 1, '\x1a');
        text += "99\t99\t99\n";
    }
    if (shape == 2)
        text = text.substr(0, text.find('\n') + 1); // header only
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: random_sheets FOLDER COUNT SEED\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    rng.seed(std::strtoull(argv[3], nullptr, 10));
    for (int i = 0; i < count; ++i) {
        // Names of every kind the image rule knows: with, without and with two extensions.
        const char* const forms[] = {"sheet%03d.txt", "sheet%03d", "my.sheet%03d.txt",
                                     "Sheet %03d.TXT"};
        char name[64];
        std::snprintf(name, sizeof name, forms[i % 4], i);
        const std::string bytes = sheet();
        std::FILE* out = std::fopen((folder + "/" + name).c_str(), "wb");
        if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
            std::fclose(out) != 0) {
            std::perror(name);
            return 1;
        }
    }
    return 0;
}

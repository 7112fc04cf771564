// SPDX-License-Identifier: MIT
#include "VcdReader.h"

#include "platform/FileIO.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace vellaro {
namespace {

// No real bus is this wide; a wider one is a damaged declaration.
constexpr int kWidestVariable = 1 << 16;

// Room for the longest line and a long read after it.
constexpr std::size_t kBufferSize = 2 * kLongestVcdLine;
// Where the buffer starts when the dump's size is unknown or small: it grows
// only when a token does not fit, so a short capture never takes the whole of it.
constexpr std::size_t kFirstBufferSize = 64 * 1024;

// Built at compile time so that testing a character is one look-up. '\r' is among the separators,
// so the token readers take CR LF dumps like LF ones.
constexpr std::array<bool, 256> kSpaces = [] {
    std::array<bool, 256> spaces{};
    for (const unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v'})
        spaces[c] = true;
    return spaces;
}();

bool isSpace(char c)
{
    return kSpaces[static_cast<unsigned char>(c)];
}

// What one character of a value reads as. The unknown, weak and don't-care
// levels of nine-valued logic read as x does; H and L as 1 and 0.
enum Level : std::uint8_t { kLow, kHigh, kUnknown, kInvalid };
// Characters outside these sets stay kInvalid. The letters b, B, r and R and the signs # and $
// must stay so, or the short-line loop of readChanges would take them for one-bit values.
constexpr std::array<std::uint8_t, 256> kLevels = [] {
    std::array<std::uint8_t, 256> levels{};
    levels.fill(kInvalid);
    for (const unsigned char c : {'0', 'l', 'L'})
        levels[c] = kLow;
    for (const unsigned char c : {'1', 'h', 'H'})
        levels[c] = kHigh;
    for (const unsigned char c : {'x', 'X', 'z', 'Z', 'u', 'U', 'w', 'W', '-'})
        levels[c] = kUnknown;
    return levels;
}();

std::uint8_t levelOf(char c)
{
    return kLevels[static_cast<unsigned char>(c)];
}

// These words, met inside an unfinished declaration, show that its $end is missing. $end itself is
// not among them, as wordsUntilEnd tests for it first.
bool isKeyword(std::string_view token)
{
    static constexpr std::string_view kKeywords[] = {
        "$var",  "$scope",   "$upscope",  "$enddefinitions", "$timescale", "$comment",
        "$date", "$version", "$dumpvars", "$dumpall",        "$dumpon",    "$dumpoff"};
    for (const std::string_view keyword : kKeywords)
        if (token == keyword)
            return true;
    return false;
}

// Accepts digits only, over the whole text: "+8", "8x" and an empty text give nullopt, and so does
// a number that does not fit 64 bits.
std::optional<std::uint64_t> parseNumber(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Takes the number and unit without a space between them: "10ns" gives 10 * 1'000'000 =
// 10'000'000. The number is compared as text, so "010" is refused. The largest result, for "100s",
// is 10^17 and fits 64 bits.
std::optional<std::uint64_t> timescaleFemtoseconds(std::string_view text)
{
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    const std::string_view number = text.substr(0, digits);
    std::uint64_t factor = 0;
    if (number == "1")
        factor = 1;
    else if (number == "10")
        factor = 10;
    else if (number == "100")
        factor = 100;
    else
        return std::nullopt;
    const std::string_view unit = text.substr(digits);
    const std::pair<std::string_view, std::uint64_t> units[] = {{"s", 1'000'000'000'000'000},
                                                                {"ms", 1'000'000'000'000},
                                                                {"us", 1'000'000'000},
                                                                {"ns", 1'000'000},
                                                                {"ps", 1'000},
                                                                {"fs", 1}};
    for (const auto& [name, femtoseconds] : units)
        if (unit == name)
            return factor * femtoseconds;
    return std::nullopt;
}

/// Splits "name[7:0]" or "name[3]" into the name and its range.
bool splitRange(std::string_view text, std::string& name, std::optional<int>& msb,
                std::optional<int>& lsb)
{
    const std::size_t open = text.find('[');
    name = std::string(text.substr(0, open));
    if (open == std::string_view::npos)
        return true;
    if (text.back() != ']')
        return false;
    // "bus[7:0]" has open = 3 and 8 characters, so inside is the three characters "7:0". The
    // closing bracket was just checked, so the subtraction cannot go below 0.
    const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    const std::size_t colon = inside.find(':');
    const auto parseIndex = [](std::string_view digits) -> std::optional<int> {
        int value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty())
            return std::nullopt;
        return value;
    };
    msb = parseIndex(inside.substr(0, colon));
    // A single index is a range of one: "d[3]" gives 3 for both ends. Rising and negative ranges
    // are kept as written.
    lsb = colon == std::string_view::npos ? msb : parseIndex(inside.substr(colon + 1));
    return msb && lsb;
}

std::string quoted(std::string_view text)
{
    return "« " + shownText(text) + " »";
}

std::string bits(int width)
{
    return std::to_string(width) + (width > 1 ? " bits" : " bit");
}

/// The length of the UTF-8 sequence at @p text's start, 0 when it is not one.
std::size_t utf8Length(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    // These bounds are for the second byte alone. Narrowing them after E0, ED, F0 and F4 keeps out
    // overlong forms, surrogates and values above U+10FFFF; ED A0 80, for example, is refused.
    unsigned char low = 0x80, high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF)
        length = 2;
    else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

// Copies printable ASCII and whole UTF-8 sequences, and writes other bytes as an escape, so 0x07
// becomes \x07. The limit counts bytes read from text, not characters shown: an escape takes four
// characters, and a sequence that starts before the limit is copied whole. An ellipsis marks a
// cut.
std::string shownText(std::string_view text, std::size_t longest)
{
    std::string shown;
    std::size_t i = 0;
    for (; i < text.size() && i < longest;) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
            ++i;
            continue;
        }
        if (const std::size_t length = c >= 0x80 ? utf8Length(text.substr(i)) : 0) {
            shown.append(text.substr(i, length));
            i += length;
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        shown += "\\x";
        shown += kHex[c >> 4];
        shown += kHex[c & 15];
        ++i;
    }
    if (i < text.size())
        shown += "…";
    return shown;
}

// Relies on msb and lsb being set together, as splitRange leaves them on success. Equal ends with
// a width above 1 still show as a range, as in "d[3:3]".
std::string VcdVariable::displayName() const
{
    if (!msb)
        return name;
    if (*msb == *lsb && width == 1)
        return name + "[" + std::to_string(*msb) + "]";
    return name + "[" + std::to_string(*msb) + ":" + std::to_string(*lsb) + "]";
}

std::string VcdVariable::path() const
{
    return scope ? scope->path + "." + name : name;
}

// Turns a declared index into a bit position counted from the right, 0 being the rightmost. In
// [7:4] index 5 is position 1; in [0:3] index 1 is position 2. The width sets the limit, and an
// index outside it gives nullopt.
std::optional<int> VcdVariable::positionOf(int index) const
{
    if (!msb)
        return index >= 0 && index < width ? std::optional<int>(index) : std::nullopt;
    const long long position =
        *msb >= *lsb ? static_cast<long long>(index) - *lsb : static_cast<long long>(*lsb) - index;
    return position >= 0 && position < width ? std::optional<int>(static_cast<int>(position))
                                             : std::nullopt;
}

// The inverse of positionOf: in [0:3] position 2 is index 1. The position is not checked against
// the width.
int VcdVariable::indexOf(int position) const
{
    if (!msb)
        return position;
    return *msb >= *lsb ? *lsb + position : *lsb - position;
}

/// The dump's bytes in one large buffer that always ends on a whole token:
/// what follows the last space waits for the next read. It is as large as the
/// dump up to kBufferSize, and grows to that while a token does not fit.
class VcdReader::Buffer {
public:
    // m_capacity is declared before data, so it is already set when the array is allocated. The
    // extra byte leaves room for the '\n' that refill writes after the last token.
    explicit Buffer(ByteSource& source)
        : m_source(source), m_capacity(firstCapacity(source.size())), data(new char[m_capacity + 1])
    {
    }

    enum class Fill { More, End, Failed, LineTooLong };
    /// Keeps the unread bytes, reads more until a token ends in them.
    Fill refill()
    {
        // The bytes move here, and grow may replace the array, so pointers and views taken from
        // data before a refill must not be used after it.
        std::memmove(data.get(), data.get() + position, end - position);
        offset += position;
        // Goes negative when the current line began in bytes now dropped: a start at 100 with
        // position at 300 becomes -200, and end - lineStart still measures from the line's start.
        lineStart -= static_cast<std::int64_t>(position);
        end -= position;
        position = 0;
        for (;;) {
            if (static_cast<std::int64_t>(end) - lineStart >
                static_cast<std::int64_t>(kLongestVcdLine))
                return Fill::LineTooLong;
            // The buffer grows only when what it keeps leaves no room to read more.
            if (end == m_capacity && m_capacity < kBufferSize)
                grow();
            if (atEnd || end == m_capacity) {
                // At the end of the input the bytes left are whole tokens even without a space
                // after them. Once they are used, the next call finds end at 0 and returns End.
                safe = end;
                data[end] = '\n'; // the last token ends too
                return end > 0 ? Fill::More : Fill::End;
            }
            const long long count = m_source.read(data.get() + end, m_capacity - end);
            if (count < 0)
                return Fill::Failed;
            if (count == 0) {
                atEnd = true;
                continue;
            }
            const std::size_t before = end;
            end += static_cast<std::size_t>(count);
            // Looks back from the newest byte for a space: tokens before it are whole, what
            // follows may be cut. After reading "1! 0", safe is 3 and the 0 waits for the next
            // read.
            for (std::size_t i = end; i > before; --i)
                if (isSpace(data[i - 1])) {
                    safe = i;
                    return Fill::More;
                }
        }
    }
    // Includes bytes still waiting in the buffer, so it tells how much was taken from the source,
    // not how much was parsed.
    std::uint64_t bytesRead() const { return offset + end; }

private:
    static std::size_t firstCapacity(long long size)
    {
        if (size < 0)
            return kFirstBufferSize;
        // One byte more than the dump, so that its end is seen in one read.
        return static_cast<std::size_t>(
            std::clamp<long long>(size + 1, kFirstBufferSize, static_cast<long long>(kBufferSize)));
    }
    void grow()
    {
        m_capacity = std::min(2 * m_capacity, kBufferSize);
        std::unique_ptr<char[]> larger(new char[m_capacity + 1]);
        std::memcpy(larger.get(), data.get(), end);
        data = std::move(larger);
    }

    ByteSource& m_source;
    std::size_t m_capacity;

public:
    std::unique_ptr<char[]> data;
    std::size_t position = 0; ///< the first byte not yet read
    std::size_t end = 0;      ///< past the bytes in the buffer
    std::size_t safe = 0;     ///< past the last byte of a whole token
    std::uint64_t offset = 0; ///< of data[0] in the dump
    std::uint64_t line = 1;
    std::int64_t lineStart = 0; ///< where the current line starts, from data[0]
    bool atEnd = false;
};

struct VcdReader::Channel {
    int variable = 0;   ///< the first one declared with its code
    int route = 0;      ///< where its code leads (CodeTable::route)
    int lastWatch = -1; ///< while watches are asked for
};

/// What a change needs of its channel, kept where its code leads: a change
/// costs one look-up, not one for the code and one more for its channel.
struct VcdReader::Route {
    std::int32_t channel = -1; ///< -1: no channel has this code
    std::int32_t width = 0;
    std::int32_t watchBegin = 0; ///< its watched bits in m_watchesByChannel
    std::int32_t watchEnd = 0;
};

/// Codes to channels without hashing. Writers number their signals with codes
/// of one or two printable characters first: those index one flat table, whose
/// part for two characters is made with the first such code; longer ones walk
/// a tree with one branch per character.
class VcdReader::CodeTable {
public:
    static constexpr unsigned kSymbols = '~' - '!' + 1;

    // At first only the routes for one-character codes exist. The tree starts with its root, node
    // 0, which is never a child, and that lets 0 mean "no child".
    CodeTable() : m_short(kSymbols), m_shortUse(kSymbols, kUndeclared), m_nodes(1) {}

    /// What a change of a short code asks for, in a table small enough to stay
    /// in the processor's first cache: most changes end there.
    enum Use : std::uint8_t { kUndeclared, kUnwatched, kWatched };
    /// The number of a code of one or two characters, -1 for any other code.
    static int shortNumber(const char* code, std::size_t size)
    {
        if (size == 0 || size > 2)
            return -1;
        const unsigned first = symbol(code[0]);
        if (first >= kSymbols)
            return -1;
        if (size == 1)
            return static_cast<int>(first);
        const unsigned second = symbol(code[1]);
        // Two-character codes come after the 94 single ones: "!" is 0, "~" is 93, "!!" is 94 and
        // "~~" is 94 + 93 * 94 + 93 = 8929.
        return second < kSymbols ? static_cast<int>(kSymbols + first * kSymbols + second) : -1;
    }
    const std::vector<std::uint8_t>& shortUses() const { return m_shortUse; }
    /// Tells the table of uses what route @p number now holds.
    void refreshUse(int number)
    {
        if (number < 0)
            return;
        const Route& held = m_short[static_cast<std::size_t>(number)];
        // An empty watch range means no bit of the channel is wanted. This entry has to be
        // refreshed after a short code gains its channel or its range changes, as the short-line
        // loop of readChanges decides by it without looking at the route.
        m_shortUse[static_cast<std::size_t>(number)] = held.channel < 0 ? kUndeclared
                                                       : held.watchBegin < held.watchEnd
                                                           ? kWatched
                                                           : kUnwatched;
    }

    /// Null when no channel has @p code.
    const Route* find(std::string_view code) const
    {
        // A two-character code can have a number past the end of m_short while none has been
        // declared, hence the size test. A route without a channel counts as not found.
        const Route* route = nullptr;
        if (code.size() > 2) {
            route = findLong(code);
        } else if (const int number = shortNumber(code.data(), code.size());
                   number >= 0 && static_cast<std::size_t>(number) < m_short.size()) {
            route = &m_short[static_cast<std::size_t>(number)];
        }
        return route && route->channel >= 0 ? route : nullptr;
    }
    /// Where a code of printable characters leads, as a number for route();
    /// its channel is -1 until one is given.
    int routeOf(std::string_view code)
    {
        // The code must not be empty: shortNumber would give -1, which stands for the first long
        // route. Declared codes are words of the dump, so they have at least one character.
        if (code.size() <= 2) {
            if (code.size() == 2) {
                // Only the first two-character code makes this grow. The routes may move then, so
                // a Route reference taken before routeOf must not be used after it.
                m_short.resize(kSymbols + kSymbols * kSymbols);
                m_shortUse.resize(m_short.size(), kUndeclared);
            }
            return shortNumber(code.data(), code.size());
        }
        std::size_t node = 0;
        for (const char c : code) {
            const unsigned index = symbol(c);
            if (m_nodes[node].child[index] == 0) {
                // The new node's number is stored before emplace_back, which may move the nodes.
                // The node is then reached by index again, not through an old reference.
                m_nodes[node].child[index] = static_cast<std::int32_t>(m_nodes.size());
                m_nodes.emplace_back();
            }
            node = static_cast<std::size_t>(m_nodes[node].child[index]);
        }
        if (m_nodes[node].route < 0) {
            m_nodes[node].route = static_cast<std::int32_t>(m_long.size());
            m_long.emplace_back();
        }
        // Long routes get numbers below zero so that one int covers both tables: index 0 becomes
        // -1, index 4 becomes -5, and route() turns them back.
        return -1 - m_nodes[node].route;
    }
    Route& route(int number)
    {
        return number >= 0 ? m_short[static_cast<std::size_t>(number)]
                           : m_long[static_cast<std::size_t>(-1 - number)];
    }
    std::size_t bytes() const
    {
        // A single long code can add a node per character, each with 94 branches, so charge counts
        // this size against the declaration budget.
        return m_nodes.size() * sizeof(Node) + (m_short.size() + m_long.size()) * sizeof(Route) +
               m_shortUse.size();
    }

private:
    struct Node {
        std::array<std::int32_t, kSymbols> child{};
        std::int32_t route = -1; ///< in m_long
    };
    const Route* findLong(std::string_view code) const
    {
        std::size_t node = 0;
        for (const char c : code) {
            const unsigned index = symbol(c);
            if (index >= kSymbols)
                return nullptr;
            node = static_cast<std::size_t>(m_nodes[node].child[index]);
            // Node 0 is the root, so landing on it means there is no such branch.
            if (node == 0)
                return nullptr;
        }
        // A code that is only the beginning of longer ones ends on a node without a route.
        const std::int32_t route = m_nodes[node].route;
        return route >= 0 ? &m_long[static_cast<std::size_t>(route)] : nullptr;
    }
    static unsigned symbol(char c)
    {
        // Unsigned arithmetic turns characters below '!' into huge numbers, so one comparison with
        // kSymbols refuses both sides of the range.
        return static_cast<unsigned char>(c) - static_cast<unsigned>('!');
    }

    /// Codes of one character, then of two.
    std::vector<Route> m_short;
    std::vector<std::uint8_t> m_shortUse;
    std::vector<Route> m_long;
    std::vector<Node> m_nodes;
};

VcdReader::VcdReader(ByteSource& source)
    : m_buffer(std::make_unique<Buffer>(source)), m_codes(std::make_unique<CodeTable>())
{
}

VcdReader::~VcdReader() = default;

// Keeps the first error, so a caller that adds its own message after a failed read does not hide
// the cause. Returns false so that callers can return the call itself.
bool VcdReader::fail(std::uint64_t line, std::string message)
{
    if (!m_failed)
        m_error = {line, std::move(message)};
    m_failed = true;
    return false;
}

// Adds to the running charge, then compares it, together with the present size of the code table,
// with the budget. A charge of 0 bytes just tests again after the table has grown.
bool VcdReader::charge(std::size_t bytes, std::uint64_t line)
{
    m_charged += bytes;
    if (m_charged + m_codes->bytes() <= kVcdDeclarationBudget)
        return true;
    return fail(line, "les déclarations demandent plus de " +
                          std::to_string(kVcdDeclarationBudget >> 20) +
                          " Mio de mémoire : trop de signaux, capture refusée");
}

// Gives the next run of non-space bytes and counts lines on the way. False means either the end of
// the dump or a failure, which m_failed tells apart. The view points into the buffer and holds
// only until the next call, as a refill may move the bytes.
bool VcdReader::nextToken(std::string_view& token)
{
    Buffer& b = *m_buffer;
    for (;;) {
        char* const data = b.data.get();
        std::size_t i = b.position;
        while (i < b.safe && isSpace(data[i])) {
            if (data[i] == '\n') {
                ++b.line;
                b.lineStart = static_cast<std::int64_t>(i) + 1;
            }
            ++i;
        }
        b.position = i;
        if (i < b.safe) {
            std::size_t end = i;
            // Needs no bound: a token that starts below safe is followed by a space, or by the
            // '\n' that refill puts at the end.
            while (!isSpace(data[end]))
                ++end;
            token = std::string_view(data + i, end - i);
            b.position = end;
            m_tokenLine = b.line;
            return true;
        }
        switch (b.refill()) {
        case Buffer::Fill::More:
            continue;
        case Buffer::Fill::End:
            return false;
        case Buffer::Fill::Failed:
            return fail(b.line, "erreur de lecture");
        case Buffer::Fill::LineTooLong:
            return fail(b.line, "ligne de plus de 1 048 576 caractères : ce n'est pas une capture");
        }
    }
}

// The words are copied, since views would not outlast the next token. Running out of tokens or
// meeting another declaration fails at the line given; after a read error, that earlier error
// stays.
bool VcdReader::wordsUntilEnd(std::string_view keyword, std::uint64_t line,
                              std::vector<std::string>& words)
{
    words.clear();
    std::string_view token;
    while (nextToken(token)) {
        if (token == "$end")
            return true;
        if (isKeyword(token))
            break; // the next declaration: this one lost its $end
        words.emplace_back(token);
    }
    return fail(line, quoted(keyword) + " sans $end");
}

// Unlike wordsUntilEnd, does not stop at other keywords, so "$comment see $var $end" is passed
// over whole.
bool VcdReader::skipToEnd(std::string_view keyword, std::uint64_t line)
{
    std::string_view token;
    while (nextToken(token))
        if (token == "$end")
            return true;
    return fail(line, quoted(keyword) + " sans $end");
}

bool VcdReader::declareVariable(const std::vector<std::string>& words, std::uint64_t line)
{
    // The words are type, width, code, name and sometimes a separate range, as in "wire 8 ! bus
    // [7:0]".
    if (words.size() < 4)
        return fail(line, "$var incomplet : il faut un type, une largeur, un code et un nom");
    if (words.size() > 5)
        return fail(line, "$var " + quoted(words[3]) + " : " + quoted(words[5]) + " en trop");
    VcdVariable variable;
    variable.line = line;
    const std::string& type = words[0];
    variable.hasBits = type != "real" && type != "realtime" && type != "event" &&
                       type != "string" && type != "shortreal";
    const std::optional<std::uint64_t> width = parseNumber(words[1]);
    if (!width || *width == 0 || *width > static_cast<std::uint64_t>(kWidestVariable))
        return fail(line, "$var " + quoted(words[3]) + " : largeur " + quoted(words[1]) +
                              " invalide (1 à 65536)");
    variable.width = static_cast<int>(*width);
    // The range is part of the reference ("bus[3:0]") or the word after it.
    const std::string reference = words.size() == 5 ? words[3] + words[4] : words[3];
    if (!splitRange(reference, variable.name, variable.msb, variable.lsb) || variable.name.empty())
        return fail(line, "$var : nom " + quoted(reference) + " invalide");
    const std::string& code = words[2];
    for (const char c : code)
        if (c < '!' || c > '~')
            return fail(line, "$var " + quoted(variable.name) + " : code " + quoted(code) +
                                  " invalide (caractères ASCII visibles seulement)");
    if (!charge(sizeof(VcdVariable) + variable.name.size() + sizeof(Channel), line))
        return false;
    const int routeNumber = m_codes->routeOf(code);
    Route& route = m_codes->route(routeNumber);
    // The first variable with a code makes its channel, and later ones with that code share it.
    // The route holds one width for all of them, so a different width is an error that names both
    // declarations.
    if (route.channel < 0) {
        route.channel = static_cast<std::int32_t>(m_channels.size());
        route.width = variable.width;
        Channel declared;
        declared.variable = static_cast<int>(m_variables.size());
        declared.route = routeNumber;
        m_channels.push_back(declared);
        m_codes->refreshUse(routeNumber);
    } else if (route.width != variable.width) {
        const Channel& first = m_channels[static_cast<std::size_t>(route.channel)];
        const VcdVariable& other = m_variables[static_cast<std::size_t>(first.variable)];
        return fail(line, "le code " + quoted(code) + " est déclaré avec " + bits(route.width) +
                              " pour " + quoted(other.name) + " (ligne " +
                              std::to_string(other.line) + "), puis " + bits(variable.width) +
                              " pour " + quoted(variable.name));
    }
    variable.channel = route.channel;
    // The variable shares ownership of its scope, which thus outlives its $upscope.
    variable.scope = m_openScopes.empty() ? nullptr : m_openScopes.back();
    m_variables.push_back(std::move(variable));
    // The code may have added nodes or the two-character part of the table, so the budget is
    // tested again now that their size is known.
    return charge(0, line);
}

bool VcdReader::closeDeclarations(std::uint64_t line)
{
    if (m_openScopes.empty())
        return true;
    return fail(line, "$enddefinitions alors que le scope " + quoted(m_openScopes.back()->name) +
                          " ouvert à la ligne " + std::to_string(m_openScopeLines.back()) +
                          " n'est pas refermé");
}

bool VcdReader::readDeclarations()
{
    if (m_failed)
        return false;
    std::vector<std::string> words;
    std::string_view token;
    while (nextToken(token)) {
        // Copied because the handlers below read further tokens, which ends the view. The line is
        // kept for the same reason.
        const std::string keyword(token);
        const std::uint64_t line = m_tokenLine;
        if (keyword == "$enddefinitions")
            return skipToEnd(keyword, line) && closeDeclarations(line);
        if (keyword == "$end")
            continue; // a stray one closes nothing
        if (keyword == "$timescale") {
            if (!wordsUntilEnd(keyword, line, words))
                return false;
            std::string text;
            for (const std::string& word : words)
                text += word;
            const std::optional<std::uint64_t> femtoseconds = timescaleFemtoseconds(text);
            if (!femtoseconds)
                return fail(line, "$timescale " + quoted(text) +
                                      " : il faut 1, 10 ou 100 et une unité (s, ms, us, ns, "
                                      "ps, fs)");
            m_timescale = *femtoseconds;
        } else if (keyword == "$scope") {
            if (!wordsUntilEnd(keyword, line, words))
                return false;
            if (words.empty())
                return fail(line, "$scope sans nom");
            auto scope = std::make_shared<VcdScope>();
            // The last word is the name: "module top" gives "top". Inside a scope with path
            // "top.cpu", a scope "alu" gets the path "top.cpu.alu".
            scope->name = words.back();
            scope->path =
                m_openScopes.empty() ? scope->name : m_openScopes.back()->path + "." + scope->name;
            // Twice the path's size covers both the path and the name, which is never longer than
            // it.
            if (!charge(sizeof(VcdScope) + 2 * scope->path.size(), line))
                return false;
            m_openScopes.push_back(std::move(scope));
            m_openScopeLines.push_back(line);
        } else if (keyword == "$upscope") {
            if (!wordsUntilEnd(keyword, line, words))
                return false;
            if (m_openScopes.empty())
                return fail(line, "$upscope sans $scope ouvert");
            m_openScopes.pop_back();
            m_openScopeLines.pop_back();
        } else if (keyword == "$var") {
            if (!wordsUntilEnd(keyword, line, words) || !declareVariable(words, line))
                return false;
        } else if (keyword[0] == '$') {
            // $date, $version, $comment and the commands other writers add.
            if (!skipToEnd(keyword, line))
                return false;
        } else if (keyword.find_first_of("#01xXzZbBrR") == 0) {
            return fail(line, quoted(keyword) +
                                  " avant $enddefinitions : les déclarations ne sont pas closes");
        } else {
            return fail(line, quoted(keyword) + " inattendu parmi les déclarations");
        }
    }
    if (m_failed)
        return false;
    return fail(m_tokenLine, "la capture s'arrête avant $enddefinitions");
}

// Returns the slot that names this bit in calls to VcdChanges::bit. Slots count up from 0, and
// asking again for the same bit gives the same slot. Watches must be asked for before readChanges,
// which groups them once when it starts.
int VcdReader::watch(int channel, int position)
{
    // Most channels have one watched bit: find it from the channel's last one.
    for (int w = m_channels[static_cast<std::size_t>(channel)].lastWatch; w >= 0;
         w = m_watches[static_cast<std::size_t>(w)].second.previous)
        if (m_watches[static_cast<std::size_t>(w)].second.position == position)
            return m_watches[static_cast<std::size_t>(w)].second.slot;
    const int slot = static_cast<int>(m_watches.size());
    m_watches.push_back(
        {channel, Watch{position, slot, m_channels[static_cast<std::size_t>(channel)].lastWatch}});
    m_channels[static_cast<std::size_t>(channel)].lastWatch = slot;
    return slot;
}

void VcdReader::forget(int slot)
{
    if (m_watchesByChannel.empty()) {
        // Not grouped yet: it is simply never grouped.
        m_watches[static_cast<std::size_t>(slot)].first = -1;
        return;
    }
    Route& route = routeOf(m_channelOfSlot[static_cast<std::size_t>(slot)]);
    for (int w = route.watchBegin; w < route.watchEnd; ++w)
        if (m_watchesByChannel[static_cast<std::size_t>(w)].slot == slot) {
            // Swapping with the last watch of the range and shortening the range removes the bit
            // without moving the others, so the order within a range carries no meaning.
            std::swap(m_watchesByChannel[static_cast<std::size_t>(w)],
                      m_watchesByChannel[static_cast<std::size_t>(route.watchEnd - 1)]);
            --route.watchEnd;
            // When the last watch of a short code goes, its use falls back to kUnwatched and its
            // lines are then passed over.
            m_codes->refreshUse(m_channels[static_cast<std::size_t>(
                                               m_channelOfSlot[static_cast<std::size_t>(slot)])]
                                    .route);
            return;
        }
}

// Called once a value is known to be bad, to find out why: an undeclared code, then an invalid
// character, and what remains is a value longer than the declared width. The result is always
// false.
bool VcdReader::refuseValue(std::string_view value, std::string_view code, std::uint64_t line)
{
    const Route* route = m_codes->find(code);
    if (!route)
        return fail(line, "code de signal " + quoted(code) + " non déclaré");
    for (const char c : value)
        if (levelOf(c) == kInvalid)
            return fail(line, "valeur " + quoted(value) + " invalide pour " + quoted(code));
    const Channel& channel = m_channels[static_cast<std::size_t>(route->channel)];
    return fail(line, "valeur " + quoted(value) + " plus longue que " +
                          quoted(m_variables[static_cast<std::size_t>(channel.variable)].name) +
                          " (" + bits(route->width) + ")");
}

VcdReader::Route& VcdReader::routeOf(int channel)
{
    return m_codes->route(m_channels[static_cast<std::size_t>(channel)].route);
}

// Inlined where it is called: a one-character value then folds to a few
// instructions, the most frequent line of a dump.
[[gnu::always_inline]] inline bool VcdReader::applyValue(std::string_view value,
                                                         std::string_view code, std::uint64_t line,
                                                         VcdChanges& changes)
{
    const Route* route = m_codes->find(code);
    if (!route || value.size() > static_cast<std::size_t>(route->width))
        return refuseValue(value, code, line);
    // The whole value is checked before the first bit is told, so a refused value changes nothing.
    for (const char c : value)
        if (levelOf(c) == kInvalid)
            return refuseValue(value, code, line);
    if (value.size() == 1) {
        tell(*route, levelOf(value[0]), changes);
        return true;
    }
    // The rightmost character is bit 0; a shorter value extends to the left
    // with 0, or with its unknown level.
    const char extension = levelOf(value[0]) == kUnknown ? value[0] : '0';
    // For "x1" on a 4-bit channel, position 0 reads 1, position 1 reads x, and positions 2 and 3
    // take the extension, x again. For "10" they take 0.
    for (int w = route->watchBegin; w < route->watchEnd; ++w) {
        const Watch& watched = m_watchesByChannel[static_cast<std::size_t>(w)];
        const std::size_t fromRight = static_cast<std::size_t>(watched.position);
        const std::uint8_t level =
            levelOf(fromRight < value.size() ? value[value.size() - 1 - fromRight] : extension);
        changes.bit(watched.slot, level == kHigh, level == kUnknown);
    }
    return true;
}

// A value of one character: bit 0 takes it, the bits to its left 0 or its
// unknown level.
[[gnu::always_inline]] inline void VcdReader::tell(const Route& route, std::uint8_t level,
                                                   VcdChanges& changes) const
{
    // A '1' on a 4-bit channel gives 1 at position 0 and 0 at positions 1 to 3; an x makes all
    // four unknown.
    for (int w = route.watchBegin; w < route.watchEnd; ++w) {
        const Watch& watched = m_watchesByChannel[static_cast<std::size_t>(w)];
        const std::uint8_t bit =
            watched.position == 0 || level == kUnknown ? level : std::uint8_t{kLow};
        changes.bit(watched.slot, bit == kHigh, bit == kUnknown);
    }
}

// A mark equal to the current one is accepted without telling changes again, and an earlier one
// fails. stop is set when changes.mark returns false.
bool VcdReader::readMark(std::string_view token, std::uint64_t line, VcdChanges& changes,
                         bool& stop)
{
    std::uint64_t mark = 0;
    const char* const end = token.data() + token.size();
    const auto [stopped, error] = std::from_chars(token.data() + 1, end, mark);
    if (token.size() < 2 || stopped != end || error != std::errc())
        return fail(line, "instant " + quoted(token) + " invalide");
    if (m_time && mark < *m_time)
        return fail(line,
                    "le temps recule : " + shownText(token) + " après #" + std::to_string(*m_time));
    if (m_time && mark == *m_time)
        return true;
    m_time = mark;
    stop = !changes.mark(mark);
    return true;
}

// Groups the watches, then reads changes to the end, to a mark where the receiver stops, or to an
// error. The outer loop refills the buffer. The inner one reads the tokens in it with local copies
// of position, line and line start, which the refill label writes back before the bytes move.
bool VcdReader::readChanges(VcdChanges& changes)
{
    if (m_failed)
        return false;
    // The watched bits, grouped by channel.
    std::vector<int> counts(m_channels.size() + 1, 0);
    for (const auto& [channel, bit] : m_watches)
        if (channel >= 0)
            ++counts[static_cast<std::size_t>(channel) + 1];
    // Counts shifted by one become starting points: channels with 2, 0 and 1 watches give 0, 2, 2,
    // 3, so they begin at 0, 2 and 2. watchEnd starts there too and serves below as the place for
    // the next watch.
    for (std::size_t c = 0; c < m_channels.size(); ++c) {
        counts[c + 1] += counts[c];
        Route& route = routeOf(static_cast<int>(c));
        route.watchBegin = route.watchEnd = counts[c];
    }
    m_watchesByChannel.assign(m_watches.size(), Watch{});
    m_channelOfSlot.assign(m_watches.size(), -1);
    for (const auto& [channel, bit] : m_watches) {
        if (channel < 0)
            continue;
        m_watchesByChannel[static_cast<std::size_t>(routeOf(channel).watchEnd++)] = bit;
        m_channelOfSlot[static_cast<std::size_t>(bit.slot)] = channel;
    }
    for (const Channel& channel : m_channels)
        m_codes->refreshUse(channel.route);
    // This pointer holds for the whole reading: only declaring a code resizes the table, and
    // refreshUse writes into it in place.
    const std::uint8_t* const shortUses = m_codes->shortUses().data();
    const std::size_t shortCodes = m_codes->shortUses().size();

    Buffer& b = *m_buffer;
    bool inComment = false;
    std::uint64_t commentLine = 0;
    for (;;) {
        char* const data = b.data.get();
        const char* p = data + b.position;
        const char* const safe = data + b.safe;
        std::uint64_t line = b.line;
        std::int64_t lineStart = b.lineStart;
        bool stop = false;
        while (!stop) {
            while (p < safe && isSpace(*p)) {
                if (*p == '\n') {
                    // Measured here when the line ends inside the buffer; a line still open at the
                    // buffer's end is measured by refill.
                    if (p - data - lineStart > static_cast<std::int64_t>(kLongestVcdLine))
                        return fail(line, "ligne de plus de 1 048 576 caractères : ce n'est pas "
                                          "une capture");
                    ++line;
                    lineStart = p - data + 1;
                }
                ++p;
            }
            if (p >= safe)
                break;
            // The line most of a dump is made of: a one-bit value and a code of
            // one or two characters, alone on it. Anything else, and any error,
            // is read by the general path below.
            // Such lines come in runs: they are read one after the other here.
            bool shortLine = false;
            // The test on p + 3 is there because p[3] may be read below. A shorter remainder takes
            // the general path.
            while (p + 3 < safe && !inComment && levelOf(*p) != kInvalid && !isSpace(p[1])) {
                // "1!\n" gives 1 and "1!!\n" gives 2. Anything else gives 0, which has no code
                // number and leaves the loop. A '\r' before the '\n' does so too, so CR LF lines
                // take the general path.
                const std::size_t codeSize = p[2] == '\n'                     ? 1
                                             : p[3] == '\n' && !isSpace(p[2]) ? 2
                                                                              : 0;
                const char* const lineEnd = p + 1 + codeSize;
                const int number = CodeTable::shortNumber(p + 1, codeSize);
                const std::uint8_t use =
                    number >= 0 && static_cast<std::size_t>(number) < shortCodes
                        ? shortUses[number]
                        : std::uint8_t{CodeTable::kUndeclared};
                // Nothing of this line has been consumed yet, so the general path reads it again
                // from its start and words the error.
                if (use == CodeTable::kUndeclared ||
                    lineEnd - data - lineStart > static_cast<std::int64_t>(kLongestVcdLine))
                    break;
                if (use == CodeTable::kWatched)
                    tell(m_codes->route(number), levelOf(*p), changes);
                p = lineEnd + 1;
                ++line;
                lineStart = p - data;
                shortLine = true;
            }
            // Back to the top, as p may now be at safe or on a space.
            if (shortLine)
                continue;
            const char* const token = p;
            while (!isSpace(*p))
                ++p;
            const std::string_view text(token, static_cast<std::size_t>(p - token));
            if (inComment) {
                // Inside a comment only $end has a meaning, so words that look like marks or
                // changes are passed over.
                inComment = text != "$end";
                continue;
            }
            switch (*token) {
            case '#':
                if (!readMark(text, line, changes, stop))
                    return false;
                continue;
            case '$':
                // $dumpvars, $dumpall, $dumpon, $dumpoff and their $end only frame changes.
                if (text == "$comment") {
                    inComment = true;
                    commentLine = line;
                }
                continue;
            case 'b':
            case 'B':
            case 'r':
            case 'R': {
                // The code is the next word, any printable one ("#" and "$" included).
                const char* q = p;
                // The code may stand on a later line. Its line count is kept apart until the code
                // is found, so that a retry after a refill starts from the value's own line.
                std::uint64_t codeLine = line;
                std::int64_t codeLineStart = lineStart;
                while (q < safe && isSpace(*q)) {
                    if (*q == '\n') {
                        ++codeLine;
                        codeLineStart = q - data + 1;
                    }
                    ++q;
                }
                if (q >= safe) {
                    // While input remains, a refill may still bring the code. Once the end has
                    // been seen and the bytes are all safe, there is none to come.
                    if (!b.atEnd || b.safe != b.end) {
                        p = token; // read it again once its code is in
                        goto refill;
                    }
                    return fail(line, quoted(text) + " sans code de signal");
                }
                const char* codeEnd = q;
                while (!isSpace(*codeEnd))
                    ++codeEnd;
                const std::string_view code(q, static_cast<std::size_t>(codeEnd - q));
                p = codeEnd;
                // Errors in the value are reported on its own line, even when its code stands on a
                // later one.
                const std::uint64_t valueLine = line;
                line = codeLine;
                lineStart = codeLineStart;
                if (*token == 'r' || *token == 'R') {
                    if (!m_codes->find(code))
                        return fail(valueLine, "code de signal " + quoted(code) + " non déclaré");
                    continue; // a real value carries no line
                }
                if (text.size() < 2)
                    return fail(valueLine, quoted(text) + " sans valeur");
                if (!applyValue(text.substr(1), code, valueLine, changes))
                    return false;
                continue;
            }
            default:
                if (levelOf(*token) == kInvalid)
                    return fail(line,
                                quoted(text) + " n'est ni un instant ni un changement de valeur");
                if (text.size() < 2)
                    return fail(line, quoted(text) + " sans code de signal");
                if (!applyValue(text.substr(0, 1), text.substr(1), line, changes))
                    return false;
                continue;
            }
        }
    refill:
        b.position = static_cast<std::size_t>(p - data);
        b.line = line;
        b.lineStart = lineStart;
        if (stop) {
            // Whether anything follows the mark that ended the sampling; what
            // does is not read, so neither is its damage.
            std::string_view rest;
            // A failure here also means that the end was not reached, so it counts as something
            // left. The error is then cleared, since reading up to the mark succeeded.
            m_stoppedBeforeEnd = nextToken(rest) || m_failed;
            m_failed = false;
            m_error = {};
            return true;
        }
        // Asked once per round, before the next read, so a cancellation takes effect only after
        // the tokens at hand.
        if (!changes.proceed(b.bytesRead())) {
            m_cancelled = true;
            return fail(0, "lecture de la capture annulée");
        }
        switch (b.refill()) {
        case Buffer::Fill::More:
            continue;
        case Buffer::Fill::End:
            if (inComment)
                return fail(commentLine, "« $comment » sans $end");
            return true;
        case Buffer::Fill::Failed:
            return fail(b.line, "erreur de lecture");
        case Buffer::Fill::LineTooLong:
            return fail(b.line, "ligne de plus de 1 048 576 caractères : ce n'est pas une capture");
        }
    }
}

} // namespace vellaro

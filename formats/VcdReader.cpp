// SPDX-License-Identifier: MIT
#include "VcdReader.h"

#include "platform/FileIO.h"

#include <charconv>
#include <limits>

namespace vellaro {
namespace {

// No real bus is this wide; a wider one is a damaged declaration that would
// otherwise make every value take as much memory.
constexpr int kWidestVariable = 1 << 16;

// Comparisons of sample times with marks: a mark (up to 2^64 units of up to
// 100 s) and a sample (start plus 255 steps) both fit in 128 bits.
__extension__ using WideTime = unsigned __int128;

bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::optional<std::uint64_t> parseNumber(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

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
    const std::pair<std::string_view, std::uint64_t> units[] = {
        {"s", 1'000'000'000'000'000}, {"ms", 1'000'000'000'000}, {"us", 1'000'000'000},
        {"ns", 1'000'000},            {"ps", 1'000},             {"fs", 1}};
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
    lsb = colon == std::string_view::npos ? msb : parseIndex(inside.substr(colon + 1));
    return msb && lsb;
}

std::string quoted(std::string_view text)
{
    // Hostile dumps hold anything: keep a message short and on one line.
    constexpr std::size_t kLongest = 40;
    std::string shown;
    for (const char c : text.substr(0, kLongest))
        shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    if (text.size() > kLongest)
        shown += "…";
    return "« " + shown + " »";
}

} // namespace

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
    std::string text;
    for (const std::string& scope : scopes)
        text += scope + ".";
    return text + name;
}

std::optional<int> VcdVariable::positionOf(int index) const
{
    if (!msb)
        return index >= 0 && index < width ? std::optional<int>(index) : std::nullopt;
    const long long position = *msb >= *lsb ? static_cast<long long>(index) - *lsb
                                            : static_cast<long long>(*lsb) - index;
    return position >= 0 && position < width ? std::optional<int>(static_cast<int>(position))
                                             : std::nullopt;
}

int VcdVariable::indexOf(int position) const
{
    if (!msb)
        return position;
    return *msb >= *lsb ? *lsb + position : *lsb - position;
}

VcdReader::VcdReader(ByteSource& source) : m_bytes(source) {}

VcdReader::~VcdReader() = default;

bool VcdReader::fail(std::uint64_t line, std::string message)
{
    if (!m_failed)
        m_error = {line, std::move(message)};
    m_failed = true;
    return false;
}

bool VcdReader::nextToken()
{
    m_token.clear();
    // Whole runs of the buffer at a time: captures run to gigabytes.
    for (;;) {
        std::size_t size = 0;
        const char* run = m_bytes.run(size);
        if (size == 0) {
            if (m_bytes.failed())
                return fail(m_line, "erreur de lecture");
            return !m_token.empty();
        }
        std::size_t i = 0;
        while (i < size) {
            const char c = run[i];
            if (!isSpace(static_cast<unsigned char>(c))) {
                std::size_t end = i + 1;
                while (end < size && !isSpace(static_cast<unsigned char>(run[end])))
                    ++end;
                m_lineLength += end - i;
                if (m_lineLength > kLongestVcdLine) {
                    m_bytes.skip(end);
                    return fail(m_line,
                                "ligne de plus de 1 048 576 caractères : ce n'est pas une capture");
                }
                if (m_token.empty())
                    m_tokenLine = m_line;
                m_token.append(run + i, end - i);
                i = end;
                continue;
            }
            if (c == '\n') {
                ++m_line;
                m_lineLength = 0;
            } else if (++m_lineLength > kLongestVcdLine) {
                m_bytes.skip(i + 1);
                return fail(m_line, "ligne de plus de 1 048 576 caractères : ce n'est pas une capture");
            }
            ++i;
            if (!m_token.empty()) {
                m_bytes.skip(i);
                return true;
            }
        }
        m_bytes.skip(size);
    }
}

bool VcdReader::readUntilEnd(const std::string& keyword, std::uint64_t line,
                             std::vector<std::string>& words)
{
    words.clear();
    while (nextToken()) {
        if (m_token == "$end")
            return true;
        words.push_back(m_token);
    }
    return fail(line, quoted(keyword) + " sans $end");
}

bool VcdReader::skipToEnd(const std::string& keyword, std::uint64_t line)
{
    while (nextToken()) {
        if (m_token == "$end")
            return true;
    }
    return fail(line, quoted(keyword) + " sans $end");
}

bool VcdReader::declareVariable(const std::vector<std::string>& words, std::uint64_t line)
{
    if (words.size() < 4)
        return fail(line, "$var incomplet : il faut un type, une largeur, un code et un nom");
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
    std::string reference = words[3];
    for (std::size_t i = 4; i < words.size(); ++i)
        reference += words[i];
    if (!splitRange(reference, variable.name, variable.msb, variable.lsb) ||
        variable.name.empty())
        return fail(line, "$var : nom " + quoted(reference) + " invalide");
    const std::string& code = words[2];
    const auto known = m_codes.find(code);
    if (known == m_codes.end()) {
        variable.channel = static_cast<int>(m_channels.size());
        m_codes.emplace(code, variable.channel);
        Channel channel;
        channel.width = variable.width;
        channel.bits.assign(static_cast<std::size_t>(variable.width), 0);
        m_channels.push_back(std::move(channel));
    } else {
        variable.channel = known->second;
        Channel& channel = m_channels[static_cast<std::size_t>(variable.channel)];
        if (variable.width > channel.width) {
            channel.width = variable.width;
            channel.bits.resize(static_cast<std::size_t>(variable.width), 0);
        }
    }
    m_variables.push_back(std::move(variable));
    return true;
}

bool VcdReader::readDeclarations()
{
    if (m_failed)
        return false;
    std::vector<std::string> scopes;
    std::vector<std::string> words;
    while (nextToken()) {
        const std::string keyword = m_token;
        const std::uint64_t line = m_tokenLine;
        if (keyword == "$enddefinitions")
            return skipToEnd(keyword, line);
        if (keyword == "$end")
            continue; // a stray one closes nothing
        if (keyword == "$timescale") {
            if (!readUntilEnd(keyword, line, words))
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
            if (!readUntilEnd(keyword, line, words))
                return false;
            scopes.push_back(words.empty() ? std::string() : words.back());
        } else if (keyword == "$upscope") {
            if (!skipToEnd(keyword, line))
                return false;
            if (!scopes.empty())
                scopes.pop_back();
        } else if (keyword == "$var") {
            if (!readUntilEnd(keyword, line, words) || !declareVariable(words, line))
                return false;
            m_variables.back().scopes = scopes;
        } else if (keyword[0] == '$') {
            // $date, $version, $comment and the commands other writers add.
            if (!skipToEnd(keyword, line))
                return false;
        } else if (keyword[0] == '#' || keyword.find_first_of("01xXzZbBrR") == 0) {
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

bool VcdReader::applyValue(const std::string& value, const std::string& code, std::uint64_t line)
{
    const auto known = m_codes.find(code);
    if (known == m_codes.end())
        return fail(line, "code de signal " + quoted(code) + " non déclaré");
    Channel& channel = m_channels[static_cast<std::size_t>(known->second)];
    // The rightmost character is bit 0; a shorter value extends to the left
    // with 0, or with its x or z.
    const char extension = value[0] == 'x' || value[0] == 'X' || value[0] == 'z' ||
                                   value[0] == 'Z'
                               ? value[0]
                               : '0';
    bool unknown = false;
    for (int position = 0; position < channel.width; ++position) {
        const std::size_t fromRight = static_cast<std::size_t>(position);
        const char c = fromRight < value.size() ? value[value.size() - 1 - fromRight] : extension;
        std::uint8_t level = 0;
        switch (c) {
        case '1':
            level = 1;
            break;
        case '0':
            break;
        case 'x':
        case 'X':
        case 'z':
        case 'Z':
        case 'u': // unknown, weak and don't-care levels of nine-valued logic
        case 'U':
        case 'w':
        case 'W':
        case '-':
            unknown = true;
            break;
        case 'h':
        case 'H':
            level = 1;
            break;
        case 'l':
        case 'L':
            break;
        default:
            return fail(line, "valeur " + quoted(value) + " invalide pour " + quoted(code));
        }
        channel.bits[static_cast<std::size_t>(position)] = level;
    }
    if (unknown && !channel.firstUnknown)
        channel.firstUnknown = line;
    return true;
}

VcdReader::Step VcdReader::nextChange(std::uint64_t& time)
{
    for (;;) {
        if (!nextToken())
            return m_failed ? Step::Failed : Step::End;
        const std::string token = m_token; // the code after a vector's value replaces m_token
        const std::uint64_t line = m_tokenLine;
        switch (token[0]) {
        case '#': {
            const std::optional<std::uint64_t> mark = parseNumber(std::string_view(token).substr(1));
            if (!mark) {
                fail(line, "instant " + quoted(token) + " invalide");
                return Step::Failed;
            }
            if (m_time && *mark < *m_time) {
                fail(line, "le temps recule : " + token + " après #" + std::to_string(*m_time));
                return Step::Failed;
            }
            m_time = *mark;
            time = *mark;
            return Step::Time;
        }
        case '$':
            if (token == "$comment" && !skipToEnd(token, line))
                return Step::Failed;
            // $dumpvars, $dumpall, $dumpon, $dumpoff and their $end only frame changes.
            continue;
        case '0':
        case '1':
        case 'x':
        case 'X':
        case 'z':
        case 'Z':
            if (token.size() < 2) {
                fail(line, quoted(token) + " sans code de signal");
                return Step::Failed;
            }
            if (!applyValue(token.substr(0, 1), token.substr(1), line))
                return Step::Failed;
            return Step::Change;
        case 'b':
        case 'B':
        case 'r':
        case 'R': {
            const std::string value = token.substr(1);
            // Any printable word is a code, "#" and "$" included.
            if (!nextToken()) {
                fail(line, quoted(token) + " sans code de signal");
                return Step::Failed;
            }
            if (token[0] == 'r' || token[0] == 'R') {
                if (m_codes.find(m_token) == m_codes.end()) {
                    fail(line, "code de signal " + quoted(m_token) + " non déclaré");
                    return Step::Failed;
                }
                return Step::Change; // a real value carries no line
            }
            if (value.empty()) {
                fail(line, quoted(token) + " sans valeur");
                return Step::Failed;
            }
            if (!applyValue(value, m_token, line))
                return Step::Failed;
            return Step::Change;
        }
        default:
            fail(line, quoted(token) + " n'est ni un instant ni un changement de valeur");
            return Step::Failed;
        }
    }
}

bool VcdReader::scanTimes(Times& times)
{
    if (m_failed)
        return false;
    std::uint64_t time = 0;
    for (;;) {
        switch (nextChange(time)) {
        case Step::Failed:
            return false;
        case Step::End:
            return true;
        case Step::Change:
            continue;
        case Step::Time:
            if (!times.first)
                times.first = time;
            if (times.last && time > *times.last) {
                const std::uint64_t interval = time - *times.last;
                if (!times.shortest || interval < *times.shortest)
                    times.shortest = interval;
            }
            times.last = time;
            continue;
        }
    }
}

bool VcdReader::sample(std::uint64_t start, std::uint64_t step, int count,
                       const std::function<void(int)>& sample, Sampling& sampling)
{
    if (m_failed)
        return false;
    const auto sampleTime = [&](int k) {
        return static_cast<WideTime>(start) + static_cast<WideTime>(step) * static_cast<unsigned>(k);
    };
    std::uint64_t time = 0;
    bool anyMark = false;
    for (;;) {
        const Step next = nextChange(time);
        if (next == Step::Failed)
            return false;
        if (next == Step::End)
            break;
        if (next == Step::Change) {
            if (sampling.taken == count) {
                sampling.continues = true;
                return true;
            }
            continue;
        }
        anyMark = true;
        // Every sample before this mark sees the values as they stand.
        const WideTime mark = static_cast<WideTime>(time) * m_timescale;
        while (sampling.taken < count && sampleTime(sampling.taken) < mark)
            sample(sampling.taken++);
    }
    // The values after the last mark hold at that mark only.
    if (anyMark) {
        const WideTime last = static_cast<WideTime>(time) * m_timescale;
        while (sampling.taken < count && sampleTime(sampling.taken) <= last)
            sample(sampling.taken++);
    }
    return true;
}

bool VcdReader::bit(int channel, int position) const
{
    const Channel& values = m_channels[static_cast<std::size_t>(channel)];
    return position < values.width && values.bits[static_cast<std::size_t>(position)] != 0;
}

std::optional<std::uint64_t> VcdReader::firstUnknown(int channel) const
{
    return m_channels[static_cast<std::size_t>(channel)].firstUnknown;
}

bool VcdReader::rewind()
{
    if (m_failed)
        return false;
    if (!m_bytes.rewind())
        return fail(0, "impossible de relire la capture depuis son début");
    m_line = 1;
    m_lineLength = 0;
    m_time.reset();
    m_variables.clear();
    m_channels.clear();
    m_codes.clear();
    return readDeclarations();
}

} // namespace vellaro

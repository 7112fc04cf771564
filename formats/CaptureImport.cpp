// SPDX-License-Identifier: MIT
#include "CaptureImport.h"

#include "ImageBuilder.h"
#include "VcdWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <set>

namespace vellaro {
namespace {

constexpr int kLines = 8; ///< d0 to d6, then hold
constexpr int kHoldLine = 7;
constexpr int kSignalLines = 7; ///< what the declared order fills

struct LineSource {
    int variable = 0;
    int position = 0;
};

using LineMap = std::array<std::array<std::optional<LineSource>, kLines>, kPages>;

struct Mapping {
    LineMap lines;
    CaptureMapping kind = CaptureMapping::Declared;
    std::vector<std::string> descriptions;
    std::vector<std::string> notes;
};

std::string lineName(int line)
{
    return line == kHoldLine ? "hold" : "d" + std::to_string(line);
}

/// "1.d0-d3", "0.hold", "0.d5-d6, 1.d0-d5" for successive lines of pages.
std::string linesText(const std::vector<std::pair<int, int>>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t j = i;
        while (j + 1 < lines.size() && lines[j + 1].first == lines[i].first &&
               lines[j + 1].second == lines[j].second + 1)
            ++j;
        if (!text.empty())
            text += ", ";
        text += std::to_string(lines[i].first) + "." + lineName(lines[i].second);
        if (j > i)
            text += "-" + lineName(lines[j].second);
        i = j + 1;
    }
    return text;
}

/// "page3" → 3; std::nullopt for any other name.
std::optional<int> pageOfScope(const std::string& scope)
{
    if (scope.size() < 5 || scope.size() > 6 || scope.compare(0, 4, "page") != 0)
        return std::nullopt;
    int page = 0;
    const auto [end, error] = std::from_chars(scope.data() + 4, scope.data() + scope.size(), page);
    if (error != std::errc() || end != scope.data() + scope.size() || page >= kPages ||
        (scope.size() == 6 && scope[4] == '0'))
        return std::nullopt;
    return page;
}

std::optional<int> lineOfName(const std::string& name)
{
    if (name == "hold")
        return kHoldLine;
    if (name.size() == 2 && name[0] == 'd' && name[1] >= '0' && name[1] <= '6')
        return name[1] - '0';
    return std::nullopt;
}

/// The dumps we write: every signal a one-bit wire d0 … d6 or hold of a scope pageN.
std::optional<Mapping> mappingByName(const std::vector<VcdVariable>& variables)
{
    Mapping mapping;
    mapping.kind = CaptureMapping::ByName;
    bool any = false;
    for (std::size_t v = 0; v < variables.size(); ++v) {
        const VcdVariable& variable = variables[v];
        if (!variable.hasBits)
            continue;
        const std::optional<int> page =
            variable.scopes.empty() ? std::nullopt : pageOfScope(variable.scopes.back());
        const std::optional<int> line = lineOfName(variable.name);
        if (!page || !line || variable.width != 1 || mapping.lines[*page][*line])
            return std::nullopt;
        mapping.lines[*page][*line] = LineSource{static_cast<int>(v), 0};
        any = true;
    }
    if (!any)
        return std::nullopt;
    mapping.descriptions.push_back("page0 … page15 : d0 … d6 et hold, chacun à sa ligne");
    return mapping;
}

Mapping mappingInDeclaredOrder(const std::vector<VcdVariable>& variables)
{
    Mapping mapping;
    int next = 0; // page × 7 + line
    std::set<int> channels;
    std::vector<std::string> unplaced;
    for (std::size_t v = 0; v < variables.size(); ++v) {
        const VcdVariable& variable = variables[v];
        // An alias is the same signal under another name.
        if (!variable.hasBits || !channels.insert(variable.channel).second)
            continue;
        std::vector<std::pair<int, int>> lines;
        for (int position = 0; position < variable.width; ++position) {
            if (next == kPages * kSignalLines)
                break;
            const int page = next / kSignalLines;
            const int line = next % kSignalLines;
            mapping.lines[page][line] = LineSource{static_cast<int>(v), position};
            lines.emplace_back(page, line);
            ++next;
        }
        if (lines.empty()) {
            unplaced.push_back(variable.path());
            continue;
        }
        if (static_cast<int>(lines.size()) < variable.width)
            unplaced.push_back(variable.path() + " (bits " + std::to_string(lines.size()) +
                               " et suivants)");
        mapping.descriptions.push_back(variable.path() +
                                       (variable.msb ? "[" + std::to_string(*variable.msb) + ":" +
                                                           std::to_string(*variable.lsb) + "]"
                                                     : std::string()) +
                                       " → " + linesText(lines));
    }
    if (!unplaced.empty()) {
        std::string note =
            "plus de signaux que les 112 lignes d0 à d6 des 16 pages ; non importés :";
        for (const std::string& name : unplaced)
            note += " " + name;
        mapping.notes.push_back(note);
    }
    return mapping;
}

std::string trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::optional<int> smallNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

/// "1.d0-d3", "1.d0-3", "0.hold": the (page, line) pairs, lowest line first.
std::optional<std::vector<std::pair<int, int>>> parseLines(const std::string& text)
{
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const std::optional<int> page = smallNumber(std::string_view(text).substr(0, dot));
    if (!page || *page < 0 || *page >= kPages)
        return std::nullopt;
    const std::string lines = text.substr(dot + 1);
    if (lines == "hold")
        return std::vector<std::pair<int, int>>{{*page, kHoldLine}};
    const std::size_t dash = lines.find('-');
    const auto lineNumber = [](std::string_view name) -> std::optional<int> {
        if (!name.empty() && name[0] == 'd')
            name.remove_prefix(1);
        const std::optional<int> line = smallNumber(name);
        if (!line || *line < 0 || *line >= kSignalLines)
            return std::nullopt;
        return line;
    };
    if (lines.empty() || lines[0] != 'd')
        return std::nullopt;
    const std::optional<int> first = lineNumber(std::string_view(lines).substr(0, dash));
    const std::optional<int> last =
        dash == std::string::npos ? first : lineNumber(std::string_view(lines).substr(dash + 1));
    if (!first || !last || *last < *first)
        return std::nullopt;
    std::vector<std::pair<int, int>> result;
    for (int line = *first; line <= *last; ++line)
        result.emplace_back(*page, line);
    return result;
}

CaptureResult mapError(std::string message)
{
    CaptureResult result;
    result.error = {0, std::move(message)};
    result.mapRefused = true;
    return result;
}

/// The variables @p name designates: by path, else by reference.
std::vector<std::size_t> variablesNamed(const std::vector<VcdVariable>& variables,
                                        const std::string& name)
{
    std::vector<std::size_t> byPath, byReference;
    for (std::size_t v = 0; v < variables.size(); ++v) {
        if (!variables[v].hasBits)
            continue;
        if (variables[v].path() == name)
            byPath.push_back(v);
        else if (variables[v].name == name)
            byReference.push_back(v);
    }
    return byPath.empty() ? byReference : byPath;
}

CaptureResult givenMapping(const std::vector<VcdVariable>& variables, const std::string& text,
                           Mapping& mapping)
{
    mapping.kind = CaptureMapping::Given;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t comma = text.find(',', from);
        const std::string entry = trimmed(std::string_view(text).substr(
            from, comma == std::string::npos ? std::string::npos : comma - from));
        from = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (entry.empty())
            continue;
        const std::size_t equals = entry.rfind('=');
        if (equals == std::string::npos)
            return mapError("« " + entry + " » : il faut SIGNAL=PAGE.LIGNES, comme D3=0.d0");
        const std::string signal = trimmed(std::string_view(entry).substr(0, equals));
        const std::string target = trimmed(std::string_view(entry).substr(equals + 1));
        const std::optional<std::vector<std::pair<int, int>>> lines = parseLines(target);
        if (!lines)
            return mapError("« " + target +
                            " » : il faut PAGE.LIGNES, comme 0.d0, 1.d0-d3 ou 2.hold (pages 0 à "
                            "15, lignes d0 à d6)");
        // "bus[3:0]", "bus[2]" or "bus".
        std::string name = signal;
        std::optional<int> high, low;
        const std::size_t open = signal.find('[');
        if (open != std::string::npos) {
            name = signal.substr(0, open);
            const std::size_t colon = signal.find(':', open);
            const std::size_t close = signal.find(']', open);
            if (close != signal.size() - 1)
                return mapError("« " + signal + " » : sélection de bits mal formée");
            high = smallNumber(std::string_view(signal).substr(
                open + 1, (colon == std::string::npos ? close : colon) - open - 1));
            low = colon == std::string::npos
                      ? high
                      : smallNumber(std::string_view(signal).substr(colon + 1, close - colon - 1));
            if (!high || !low)
                return mapError("« " + signal + " » : sélection de bits mal formée");
        }
        const std::vector<std::size_t> found = variablesNamed(variables, name);
        if (found.empty())
            return mapError("la capture n'a pas de signal « " + name + " »");
        std::set<int> channels;
        for (const std::size_t v : found)
            channels.insert(variables[v].channel);
        if (channels.size() > 1) {
            std::string paths;
            for (const std::size_t v : found)
                paths += (paths.empty() ? "" : ", ") + variables[v].path();
            return mapError("« " + name + " » désigne plusieurs signaux (" + paths +
                            ") : donnez son chemin");
        }
        const VcdVariable& variable = variables[found.front()];
        // The selection's rightmost index drives the lowest line.
        std::vector<int> positions;
        if (high) {
            const int step = *high >= *low ? 1 : -1;
            for (int index = *low;; index += step) {
                const std::optional<int> position = variable.positionOf(index);
                if (!position)
                    return mapError("« " + signal + " » : " + variable.displayName() +
                                    " n'a pas de bit " + std::to_string(index));
                positions.push_back(*position);
                if (index == *high)
                    break;
            }
        } else {
            for (int position = 0; position < variable.width; ++position)
                positions.push_back(position);
        }
        if (positions.size() != lines->size())
            return mapError("« " + signal + " » a " + std::to_string(positions.size()) +
                            (positions.size() > 1 ? " bits" : " bit") + " pour " +
                            std::to_string(lines->size()) +
                            (lines->size() > 1 ? " lignes" : " ligne") + " (" + target + ")");
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const auto [page, line] = (*lines)[i];
            if (mapping.lines[page][line])
                return mapError("la ligne " + std::to_string(page) + "." + lineName(line) +
                                " reçoit deux signaux");
            mapping.lines[page][line] = LineSource{static_cast<int>(found.front()), positions[i]};
        }
        mapping.descriptions.push_back(signal + " → " + linesText(*lines));
    }
    if (mapping.descriptions.empty())
        return mapError("aucun signal donné");
    return {};
}

std::optional<std::uint64_t> femtoseconds(std::uint64_t marks, std::uint64_t timescale)
{
    if (marks != 0 && timescale > std::numeric_limits<std::uint64_t>::max() / marks)
        return std::nullopt;
    return marks * timescale;
}

struct Defaults {
    std::optional<std::uint64_t> stepTime;
    std::optional<std::uint64_t> start;
};

/// The capture's own start and step time, read from its marks.
bool readDefaults(VcdReader& reader, bool ownDump, Defaults& defaults)
{
    VcdReader::Times times;
    if (!reader.scanTimes(times))
        return false;
    if (times.first)
        defaults.start = femtoseconds(*times.first, reader.timescale());
    // Our dumps end at the end of step 255.
    if (ownDump && times.first == 0u && times.last && *times.last % kSteps == 0 && *times.last > 0)
        defaults.stepTime = femtoseconds(*times.last / kSteps, reader.timescale());
    else if (times.shortest)
        defaults.stepTime = femtoseconds(*times.shortest, reader.timescale());
    return true;
}

CaptureResult readerError(const VcdReader& reader)
{
    CaptureResult result;
    result.error = reader.error();
    return result;
}

} // namespace

CaptureResult importCapture(ByteSource& capture, const CaptureSettings& settings)
{
    VcdReader reader(capture);
    if (!reader.readDeclarations())
        return readerError(reader);
    const std::vector<VcdVariable>& variables = reader.variables();
    Mapping mapping;
    const std::optional<Mapping> byName = mappingByName(variables);
    if (!settings.map.empty()) {
        CaptureResult refused = givenMapping(variables, settings.map, mapping);
        if (!refused.error.message.empty())
            return refused;
    } else if (byName) {
        mapping = *byName;
    } else {
        mapping = mappingInDeclaredOrder(variables);
    }

    CaptureImport result;
    std::uint64_t stepTime = settings.stepTime.value_or(0);
    std::uint64_t start = settings.start.value_or(0);
    if (!settings.stepTime || !settings.start) {
        Defaults defaults;
        if (!readDefaults(reader, byName.has_value(), defaults))
            return readerError(reader);
        if (!settings.stepTime) {
            if (!defaults.stepTime) {
                CaptureResult refused;
                refused.error = {0, "la capture n'a pas deux instants : la durée d'un pas ne s'en "
                                    "déduit pas, donnez-la"};
                return refused;
            }
            stepTime = *defaults.stepTime;
        }
        if (!settings.start)
            start = defaults.start.value_or(0);
        if (!reader.rewind())
            return readerError(reader);
    }
    result.stepTime = stepTime;
    result.start = start;

    Image& image = result.image;
    const auto takeSample = [&](int step) {
        for (int page = 0; page < kPages; ++page) {
            std::uint8_t byte = 0;
            for (int line = 0; line < kLines; ++line) {
                const std::optional<LineSource>& source = mapping.lines[page][line];
                if (source &&
                    reader.bit(variables[static_cast<std::size_t>(source->variable)].channel,
                               source->position))
                    byte = static_cast<std::uint8_t>(byte | (1u << line));
            }
            image[static_cast<std::size_t>(cible(page, step))] = byte;
        }
    };
    VcdReader::Sampling sampling;
    if (!reader.sample(start, stepTime, kSteps, takeSample, sampling))
        return readerError(reader);

    result.mapping = mapping.kind;
    result.mappingLines = std::move(mapping.descriptions);
    result.notes = std::move(mapping.notes);
    if (sampling.taken < kSteps)
        result.notes.push_back("la capture finit avant le pas " + std::to_string(sampling.taken) +
                               " : les pas " + std::to_string(sampling.taken) +
                               " à 255 restent à 0");
    if (sampling.continues)
        result.notes.push_back("la capture continue après le pas 255 : la suite est coupée");
    std::set<int> told;
    for (const auto& page : mapping.lines)
        for (const auto& source : page) {
            if (!source || !told.insert(source->variable).second)
                continue;
            const VcdVariable& variable = variables[static_cast<std::size_t>(source->variable)];
            if (const std::optional<std::uint64_t> line = reader.firstUnknown(variable.channel))
                result.notes.push_back(variable.path() + " : x ou z lu comme 0 (dès la ligne " +
                                       std::to_string(*line) + ")");
        }
    CaptureResult done;
    done.capture = std::move(result);
    return done;
}

std::string mappingSummary(CaptureMapping mapping, const std::string& givenBy)
{
    switch (mapping) {
    case CaptureMapping::ByName:
        return "signaux pris par leur nom";
    case CaptureMapping::Declared:
        return "signaux pris dans l'ordre de leur déclaration";
    case CaptureMapping::Given:
        break;
    }
    return "signaux pris comme " + givenBy + " les donne";
}

CaptureOverview inspectCapture(ByteSource& capture)
{
    CaptureOverview overview;
    VcdReader reader(capture);
    if (!reader.readDeclarations()) {
        overview.error = reader.error();
        return overview;
    }
    for (const VcdVariable& variable : reader.variables()) {
        if (!variable.hasBits)
            continue;
        overview.signalNames.push_back(
            variable.path() + (variable.width > 1 ? " [" + std::to_string(variable.width) + " bits]"
                                                  : std::string()));
    }
    const bool ownDump = mappingByName(reader.variables()).has_value();
    overview.mapping = ownDump ? CaptureMapping::ByName : CaptureMapping::Declared;
    Defaults defaults;
    if (!readDefaults(reader, ownDump, defaults)) {
        overview.error = reader.error();
        return overview;
    }
    overview.stepTime = defaults.stepTime;
    overview.start = defaults.start;
    overview.readable = true;
    return overview;
}

std::string formatDuration(std::uint64_t femtoseconds)
{
    if (femtoseconds == 0)
        return "0";
    const std::pair<const char*, std::uint64_t> units[] = {{"s", 1'000'000'000'000'000},
                                                           {"ms", 1'000'000'000'000},
                                                           {"us", 1'000'000'000},
                                                           {"ns", 1'000'000},
                                                           {"ps", 1'000},
                                                           {"fs", 1}};
    for (const auto& [name, size] : units) {
        const std::uint64_t thousandth = size >= 1000 ? size / 1000 : 1;
        if (femtoseconds < size || femtoseconds % thousandth != 0)
            continue;
        std::string text = std::to_string(femtoseconds / size);
        const std::uint64_t rest = femtoseconds % size;
        if (rest != 0) {
            std::string decimals = std::to_string(rest * 1000 / size);
            decimals.insert(0, 3 - decimals.size(), '0');
            while (decimals.back() == '0')
                decimals.pop_back();
            text += "." + decimals;
        }
        return text + " " + name;
    }
    return std::to_string(femtoseconds) + " fs";
}

std::optional<std::uint64_t> parseStartTime(std::string_view text)
{
    if (const std::optional<std::uint64_t> duration = parseDuration(text))
        return *duration;
    // parseDuration refuses a zero length; a start may be 0.
    std::size_t i = 0;
    bool digit = false;
    while (i < text.size() && (text[i] == '0' || text[i] == '.')) {
        digit = digit || text[i] == '0';
        ++i;
    }
    if (!digit || std::count(text.begin(), text.begin() + static_cast<long>(i), '.') > 1)
        return std::nullopt;
    std::string_view unit = text.substr(i);
    while (!unit.empty() && unit.front() == ' ')
        unit.remove_prefix(1);
    if (unit.empty() || parseDuration("1" + std::string(unit)))
        return 0;
    return std::nullopt;
}

} // namespace vellaro

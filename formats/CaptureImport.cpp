// SPDX-License-Identifier: MIT
#include "CaptureImport.h"

#include "CaptureSampler.h"
#include "ImageBuilder.h"
#include "platform/FileIO.h"
#include "VcdWriter.h"
#include "Words.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <set>

namespace vellaro {
namespace {

// Turns a recorded dump into an image of 16 pages by 256 steps and words the report that goes with
// it. Three ways of mapping, by name, in declared order or from the settings' text, fill the same
// table of which variable and bit drives each line. Both entry points then share one path: read
// the declarations, choose the mapping, hand its lines to a CaptureSampler, run it and copy its
// columns into the image. The declarations come first, and the lines must be mapped before the
// sampler runs. Failures travel as a CaptureResult without a capture. The remaining functions
// write durations for people and read a start time back.
constexpr int kLines = 8; ///< d0 to d6, then hold
// Also the bit's place in a page's byte, as a line number is used as a shift. Declared order and
// parsed line numbers stop below it, so hold is reached by its name alone.
constexpr int kHoldLine = 7;
constexpr int kSignalLines = 7; ///< what the declared order fills

// The variable is an index into the reader's list. The position counts bits from 0 to width - 1,
// which need not be the index written in the declaration: positionOf() converts one into the
// other.
struct LineSource {
    int variable = 0;
    int position = 0;
};

using LineMap = std::array<std::array<std::optional<LineSource>, kLines>, kPages>;

// An empty cell in lines is a line nothing drives; the sampler gets no mapLine() call for it. The
// descriptions become the result's mappingLines, and the notes open its list of notes.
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
        // A run grows while the page stays the same and the line rises by one. {0,5} {0,6} {1,0}
        // {1,1} thus gives "0.d5-d6, 1.d0-d1": the change of page closes the first run.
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
    // from_chars stops at the first character it can't use, so end must reach the end of the name:
    // "page1a" is refused. So is "page03", which keeps one page from having two spellings, while
    // "page0" has only five characters and passes.
    if (error != std::errc() || end != scope.data() + scope.size() || page >= kPages ||
        (scope.size() == 6 && scope[4] == '0'))
        return std::nullopt;
    return page;
}

// Exact and case-sensitive: "d6" gives 6, while "d7", "D0" and "d00" give nothing. One such name
// on a signal with bits makes mappingByName() give up.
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
            variable.scope ? pageOfScope(variable.scope->name) : std::nullopt;
        const std::optional<int> line = lineOfName(variable.name);
        // One signal out of place refuses the whole mapping: a foreign scope or name, a width
        // other than 1, or a second signal for a line already taken. A partial match would leave
        // signals out without a word.
        if (!page || !line || variable.width != 1 || mapping.lines[*page][*line])
            return std::nullopt;
        mapping.lines[*page][*line] = LineSource{static_cast<int>(v), 0};
        any = true;
    }
    // Variables without bits were passed over, so nothing may have been placed. An empty mapping
    // must not be returned, for sampleCapture() would prefer it to declared order and tell the
    // sampler that the dump is our own.
    if (!any)
        return std::nullopt;
    mapping.descriptions.push_back("page0 … page15 : d0 … d6 et hold, chacun à sa ligne");
    return mapping;
}

/// " a b c … et 12 autres": the first names of a long list, then how many more.
class CutList {
public:
    void add(const std::string& name)
    {
        // The count goes on past the ten names shown so that text() can tell the rest: 22 names
        // give ten, then "… et 12 autres".
        if (m_count++ < kShown)
            m_text += " " + shownText(name, 200);
    }
    bool empty() const { return m_count == 0; }
    std::string text() const
    {
        return m_count > kShown ? m_text + " … et " + std::to_string(m_count - kShown) + " autres"
                                : m_text;
    }

private:
    static constexpr std::size_t kShown = 10;
    std::string m_text;
    std::size_t m_count = 0;
};

Mapping mappingInDeclaredOrder(const std::vector<VcdVariable>& variables)
{
    Mapping mapping;
    int next = 0; // page × 7 + line
    std::vector<bool> channels;
    CutList unplaced;
    for (std::size_t v = 0; v < variables.size(); ++v) {
        const VcdVariable& variable = variables[v];
        // An alias is the same signal under another name.
        const auto channel = static_cast<std::size_t>(variable.channel);
        if (channel >= channels.size())
            channels.resize(channel + 1);
        if (!variable.hasBits || channels[channel])
            continue;
        // Marked before the test for room, so that an alias of a signal left out is not counted a
        // second time.
        channels[channel] = true;
        // No line is left, but the loop goes on so that the note can name or count what was not
        // placed.
        if (next == kPages * kSignalLines) {
            unplaced.add(variable.path());
            continue;
        }
        std::vector<std::pair<int, int>> lines;
        for (int position = 0; position < variable.width && next < kPages * kSignalLines;
             ++position) {
            const int page = next / kSignalLines;
            const int line = next % kSignalLines;
            mapping.lines[page][line] = LineSource{static_cast<int>(v), position};
            lines.emplace_back(page, line);
            ++next;
        }
        // A bus that meets the last line is kept in part. With three lines left, an 8-bit bus maps
        // positions 0 to 2 and is noted with "(bits 3 et suivants)".
        if (static_cast<int>(lines.size()) < variable.width)
            unplaced.add(variable.path() + " (bits " + std::to_string(lines.size()) +
                         " et suivants)");
        mapping.descriptions.push_back(shownText(variable.path(), 200) +
                                       (variable.msb ? "[" + std::to_string(*variable.msb) + ":" +
                                                           std::to_string(*variable.lsb) + "]"
                                                     : std::string()) +
                                       " → " + linesText(lines));
    }
    if (!unplaced.empty())
        mapping.notes.push_back(
            "plus de signaux que les 112 lignes d0 à d6 des 16 pages ; non importés :" +
            unplaced.text());
    return mapping;
}

// Removes spaces and tabs at both ends only. Text made of nothing else gives an empty string,
// which givenMapping() skips when it is a whole entry.
std::string trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The whole text must be one decimal int: "3x", "+3", " 3" and a value too large for an int are
// refused. A minus sign passes, so parseLines() tests for negative numbers itself, and a bit
// selection may hold a negative index.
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
    // The first line must have its d, while lineNumber() would do without it: "1.d0-3" is
    // accepted, "1.0-3" is refused here.
    if (lines.empty() || lines[0] != 'd')
        return std::nullopt;
    // Without a dash, dash is npos and substr() takes the whole text, so "0.d2" becomes the range
    // from 2 to 2.
    const std::optional<int> first = lineNumber(std::string_view(lines).substr(0, dash));
    const std::optional<int> last =
        dash == std::string::npos ? first : lineNumber(std::string_view(lines).substr(dash + 1));
    // A falling range such as "1.d3-d0" is refused, as the pairs must rise for givenMapping() to
    // match them with the bits from the lowest line up.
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
    // One match by path discards the matches by reference, so a signal can be named without doubt
    // even when its path is another signal's reference. Several matches may remain; the caller
    // decides whether they are aliases.
    return byPath.empty() ? byReference : byPath;
}

// Fills mapping entry by entry, so a refusal leaves it partly filled and the caller must not use
// it. Success is a result with an empty error message; it holds no capture either way.
CaptureResult givenMapping(const std::vector<VcdVariable>& variables, const std::string& text,
                           Mapping& mapping)
{
    mapping.kind = CaptureMapping::Given;
    std::size_t from = 0;
    // After the last entry, from is set past the size, which ends the loop. An empty piece, as
    // after a trailing comma, is read and skipped.
    while (from <= text.size()) {
        const std::size_t comma = text.find(',', from);
        const std::string entry = trimmed(std::string_view(text).substr(
            from, comma == std::string::npos ? std::string::npos : comma - from));
        from = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (entry.empty())
            continue;
        // The last = splits the entry, so a signal's name may itself contain one.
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
            // The bracket must close at the very end: "bus[3:0]x" is refused, and so is "bus[3",
            // where close is npos. The lengths computed below depend on this.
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
        // Aliases share a channel, so several variables on one channel are one signal and the
        // first can stand for them all. With two channels the name alone can't choose.
        std::set<int> channels;
        for (const std::size_t v : found)
            channels.insert(variables[v].channel);
        if (channels.size() > 1) {
            std::string paths;
            for (const std::size_t v : found)
                paths += (paths.empty() ? "" : ", ") + shownText(variables[v].path(), 200);
            return mapError("« " + name + " » désigne plusieurs signaux (" + paths +
                            ") : donnez son chemin");
        }
        const VcdVariable& variable = variables[found.front()];
        // The selection's rightmost index drives the lowest line.
        std::vector<int> positions;
        if (high) {
            // The walk starts at the right-hand index, whichever way the range runs: "bus[3:0]"
            // visits 0, 1, 2, 3 and "bus[0:3]" visits 3, 2, 1, 0. It stops at the first index the
            // variable lacks, so a range far wider than the bus is refused early.
            const int step = *high >= *low ? 1 : -1;
            for (int index = *low;; index += step) {
                const std::optional<int> position = variable.positionOf(index);
                if (!position)
                    return mapError("« " + signal + " » : " + shownText(variable.displayName(), 200) +
                                    " n'a pas de bit " + std::to_string(index));
                positions.push_back(*position);
                if (index == *high)
                    break;
            }
        } else {
            for (int position = 0; position < variable.width; ++position)
                positions.push_back(position);
        }
        // The counts must agree exactly; nothing is cut or padded, so "bus[3:0]=1.d0-d2" is
        // refused with 4 bits for 3 lines.
        if (positions.size() != lines->size())
            return mapError("« " + signal + " » a " + std::to_string(positions.size()) +
                            (positions.size() > 1 ? " bits" : " bit") + " pour " +
                            std::to_string(lines->size()) +
                            (lines->size() > 1 ? " lignes" : " ligne") + " (" + target + ")");
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const auto [page, line] = (*lines)[i];
            // Lines are checked against the earlier entries too. Only the line must be free: one
            // signal may drive several, as in "D3=0.d0,D3=1.d0".
            if (mapping.lines[page][line])
                return mapError("la ligne " + std::to_string(page) + "." + lineName(line) +
                                " reçoit deux signaux");
            mapping.lines[page][line] = LineSource{static_cast<int>(found.front()), positions[i]};
        }
        mapping.descriptions.push_back(shownText(signal, 200) + " → " + linesText(*lines));
    }
    // A map made only of commas and blanks is not empty, so the caller came here, yet it names no
    // signal.
    if (mapping.descriptions.empty())
        return mapError("aucun signal donné");
    return {};
}

CaptureResult readerError(const VcdReader& reader)
{
    CaptureResult result;
    result.error = reader.error();
    return result;
}

/// A note for each mapped signal read as x or z at a step.
void noteUnknowns(const Mapping& mapping, const std::vector<VcdVariable>& variables,
                  const std::vector<CaptureColumn>& columns, std::vector<std::string>& notes)
{
    std::set<int> told;
    for (int page = 0; page < kPages; ++page)
        for (int line = 0; line < kLines; ++line) {
            const std::optional<LineSource>& source =
                mapping.lines[static_cast<std::size_t>(page)][static_cast<std::size_t>(line)];
            // One note per variable, however many of its lines were read as x or z; told holds the
            // variables already noted.
            if (!source || told.count(source->variable))
                continue;
            for (std::size_t step = 0; step < columns.size(); ++step)
                if ((columns[step].unknown[static_cast<std::size_t>(page)] >> line) & 1) {
                    told.insert(source->variable);
                    notes.push_back(
                        shownText(variables[static_cast<std::size_t>(source->variable)].path(),
                                  200) +
                        " : x ou z lu comme 0 (dès le pas " + std::to_string(step) + ")");
                    break;
                }
        }
}

// Does the work of both importCapture() and inspectCapture(). A non-null overview receives the
// signal names only; the rest of it is for the caller to fill from the result.
CaptureResult sampleCapture(ByteSource& capture, const CaptureSettings& settings,
                            const std::function<bool(std::uint64_t)>& progress,
                            CaptureOverview* overview)
{
    VcdReader reader(capture);
    if (!reader.readDeclarations())
        return readerError(reader);
    const std::vector<VcdVariable>& variables = reader.variables();
    // Done before mapping and sampling, so the names are still there when a later stage fails and
    // inspectCapture() returns early.
    if (overview)
        for (const VcdVariable& variable : variables)
            if (variable.hasBits)
                overview->signalNames.push_back(
                    shownText(variable.path(), 200) +
                    (variable.width > 1 ? " [" + std::to_string(variable.width) + " bits]"
                                        : std::string()));
    Mapping mapping;
    // Tried even when a map is given, because ownDump below depends on it: the timing of a dump we
    // wrote is known whichever map is used.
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

    CaptureSampler::Request request;
    request.stepTime = settings.stepTime;
    request.start = settings.start;
    request.ownDump = byName.has_value();
    CaptureSampler sampler(reader, request, progress);
    // run() goes through the changes once, so a line mapped after it would miss them. Unmapped
    // lines are left alone.
    for (int page = 0; page < kPages; ++page)
        for (int line = 0; line < kLines; ++line)
            if (const std::optional<LineSource>& source =
                    mapping.lines[static_cast<std::size_t>(page)][static_cast<std::size_t>(line)])
                sampler.mapLine(page, line,
                                variables[static_cast<std::size_t>(source->variable)].channel,
                                source->position);
    // The sampler sets its error only for what it refuses itself. When that text is empty, the
    // reader is the one that failed and holds the reason.
    if (!sampler.run()) {
        if (!sampler.error().empty()) {
            CaptureResult refused;
            refused.error = {0, sampler.error()};
            return refused;
        }
        return readerError(reader);
    }
    const CaptureSamples& samples = sampler.samples();
    CaptureImport result;
    const CaptureTiming& timing = samples.timing;
    result.stepTime = timing.stepTime;
    result.start = timing.start;
    if (timing.clock) {
        result.clock = shownText(variables[static_cast<std::size_t>(*timing.clock)].path(), 200);
        result.firstEdge = timing.firstEdge;
        if (timing.reset) {
            result.reset =
                shownText(variables[static_cast<std::size_t>(*timing.reset)].path(), 200);
            result.resetEnd = timing.resetEnd;
        }
    }
    // The image starts at zero, so the steps past the last column keep 0 without being written.
    for (std::size_t step = 0; step < samples.columns.size(); ++step)
        for (int page = 0; page < kPages; ++page)
            result.image[static_cast<std::size_t>(cible(page, static_cast<int>(step)))] =
                samples.columns[step].levels[static_cast<std::size_t>(page)];

    // Only the texts are moved out of mapping; its lines are still read by noteUnknowns() further
    // down.
    result.mapping = mapping.kind;
    result.mappingLines = std::move(mapping.descriptions);
    result.notes = std::move(mapping.notes);
    const std::size_t taken = samples.columns.size();
    // With 200 columns, steps 0 to 199 were sampled and the note names 200 to 255.
    if (taken < static_cast<std::size_t>(kSteps))
        result.notes.push_back("la capture finit avant le pas " + std::to_string(taken) +
                               " : les pas " + std::to_string(taken) + " à 255 restent à 0");
    // A given step time lets the sampler stop the reader at the 257th sample, while the other
    // timings need the dump to its end. The note tells the two apart.
    if (samples.continues)
        result.notes.push_back(reader.stoppedBeforeEnd()
                                   ? "la capture continue après le pas 255 : la suite est "
                                     "coupée, et n'a pas été lue"
                                   : "la capture continue après le pas 255 : la suite est coupée");
    noteUnknowns(mapping, variables, samples.columns, result.notes);
    CaptureResult done;
    done.capture = std::move(result);
    return done;
}

} // namespace

CaptureResult importCapture(ByteSource& capture, const CaptureSettings& settings,
                            const std::function<bool(std::uint64_t)>& progress)
{
    return sampleCapture(capture, settings, progress, nullptr);
}

// The returned function holds copies of progress and of the total, so it may outlive both
// arguments. A negative size becomes 0 instead of a huge unsigned total. Without progress the
// result is empty, which the sampler takes as leave to go on.
std::function<bool(std::uint64_t)> readingOf(ByteSource& source, const ReadingProgress& progress)
{
    if (!progress)
        return {};
    const long long size = source.size();
    const std::uint64_t total = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    return [progress, total](std::uint64_t read) { return progress(read, total); };
}

std::string timingSummary(const CaptureImport& capture)
{
    std::string text = "un pas toutes les " + formatDuration(capture.stepTime) + " à partir de " +
                       formatDuration(capture.start);
    // The parenthesis opens only when a clock was found. A 10 ns clock first rising at 25 ns gives
    // a start of 30 ns and "le premier à 25 ns". A reset is recorded only along with a clock, so
    // it needs no mention here.
    if (capture.clock.empty())
        return text;
    text += " (horloge " + capture.clock +
            " : chaque pas une demi-période après son front montant, le premier à " +
            formatDuration(capture.firstEdge);
    if (!capture.reset.empty())
        text += ", après la fin de " + capture.reset + " à " + formatDuration(capture.resetEnd);
    return text + ")";
}

// Given leaves the switch for the final return, so there is a result on each path while the switch
// still lists the whole enum and lets a compiler warn about a new value.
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

// Runs a complete import with default settings and drops the image, so it takes the time of an
// import. With no map in the settings the mapping reported is ByName or Declared. After a failure,
// the error stands beside the names already gathered and readable stays false.
CaptureOverview inspectCapture(ByteSource& capture,
                               const std::function<bool(std::uint64_t)>& progress)
{
    CaptureOverview overview;
    const CaptureResult result = sampleCapture(capture, {}, progress, &overview);
    if (!result.capture) {
        overview.error = result.error;
        return overview;
    }
    overview.mapping = result.capture->mapping;
    overview.stepTime = result.capture->stepTime;
    overview.start = result.capture->start;
    overview.readable = true;
    return overview;
}

// The first unit that fits is used, so the result depends on the order of kDurationUnits. The
// arithmetic is on integers throughout, as rounding would change a value that is later typed back
// in.
std::string formatDuration(std::uint64_t femtoseconds)
{
    if (femtoseconds == 0)
        return "0";
    // Shown to people and typed back into the capture's fields, which read "µs" too.
    for (const auto& [name, size] : words::kDurationUnits) {
        // Three decimals are exact only for a multiple of a thousandth of the unit. 2 500 000 000
        // 000 fs divides by 10^9, so it can be written "2.5 ms"; one femtosecond more can't, and
        // goes on to another unit.
        const std::uint64_t thousandth = size >= 1000 ? size / 1000 : 1;
        if (femtoseconds < size || femtoseconds % thousandth != 0)
            continue;
        std::string text = std::to_string(femtoseconds / size);
        const std::uint64_t rest = femtoseconds % size;
        if (rest != 0) {
            std::string decimals = std::to_string(rest * 1000 / size);
            // The zeros on the left are part of the value: for 1 050 000 000 fs in µs the rest
            // gives "50", padded to "050" and then cut to "05", hence "1.05 µs" and not "1.5 µs".
            decimals.insert(0, 3 - decimals.size(), '0');
            // rest is not 0 and is a whole number of thousandths, so a digit other than 0 remains
            // to stop this loop.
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
    // Takes the zeros and points at the front; what follows must be a unit. "0.00 ns" leaves "
    // ns", while "." has no digit and "0.0.0" has two points, so both are refused below.
    while (i < text.size() && (text[i] == '0' || text[i] == '.')) {
        digit = digit || text[i] == '0';
        ++i;
    }
    if (!digit || std::count(text.begin(), text.begin() + static_cast<long>(i), '.') > 1)
        return std::nullopt;
    std::string_view unit = text.substr(i);
    while (!unit.empty() && unit.front() == ' ')
        unit.remove_prefix(1);
    // A unit is checked by putting a 1 before it, which parseDuration() accepts only if it knows
    // the unit: "0 ns" is tried as "1ns".
    if (unit.empty() || parseDuration("1" + std::string(unit)))
        return 0;
    return std::nullopt;
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "OperationForms.h"

#include "PatternEditorRules.h"
#include "Words.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <tuple>

namespace vellaro {
namespace {

// Describes fourteen pattern operations as tables of form fields, and turns the values typed in a
// form into a plan to run on a Pattern or into a refusal tied to one field. prepareOperation()
// reads the page and first step, then the form's generator flag decides: prepareGenerator() builds
// a waveform that planned() checks, while prepareRangeOperation() works out a rectangle of cells
// for plannedRange(). One FieldReader goes through these steps and keeps the first refusal, so the
// order of reads decides which error is shown. Preparing changes no Pattern; the plan holds
// functions that do so later.
constexpr std::int64_t kLastStep = kSteps - 1;

// The order of the entries counts: prepareGenerator() casts the index of the chosen word straight
// to Parity, so this table must follow that enumeration.
constexpr FieldChoice kParities[] = {{"none", "Aucune"}, {"even", "Paire"}, {"odd", "Impaire"}};
constexpr FieldChoice kBitOrders[] = {{"msb", "Poids fort d'abord"},
                                      {"lsb", "Poids faible d'abord"}};
constexpr FieldChoice kUpDown[] = {{"up", patterntexts::kCounterUp},
                                   {"down", patterntexts::kCounterDown}};
constexpr FieldChoice kShiftWays[] = {{"right", patterntexts::kShiftRight},
                                      {"left", patterntexts::kShiftLeft}};
constexpr FieldChoice kShiftFills[] = {{"zeros", patterntexts::kShiftZeros},
                                       {"rotate", patterntexts::kShiftRotate}};
constexpr FieldChoice kLevels[] = {{"high", "Actif à 1"}, {"low", "Actif à 0"}};
constexpr FieldChoice kWalkers[] = {{"one", "Un 1 parmi des 0"}, {"zero", "Un 0 parmi des 1"}};
// "1" comes first, so index 0 means setting the bits; prepareRangeOperation() compares with 0
// here, where the directions compare with 1.
constexpr FieldChoice kBitValues[] = {{"1", "1"}, {"0", "0"}};
constexpr FieldChoice kHoldWays[] = {{"on", "Maintenir"}, {"off", "Relâcher"}};
// Unlike the other tables, the word itself is used: prepareGenerator() converts it to the order,
// so each word must be a plain decimal number.
constexpr FieldChoice kPrbsOrders[] = {{"7", "7 (x⁷+x⁶+1)"},     {"9", "9 (x⁹+x⁵+1)"},
                                       {"11", "11 (x¹¹+x⁹+1)"},  {"15", "15 (x¹⁵+x¹⁴+1)"},
                                       {"23", "23 (x²³+x¹⁸+1)"}, {"31", "31 (x³¹+x²⁸+1)"}};

// The fields below are shared by several forms, which copy them into their tables.
// prepareOperation() reads "page" and "at" before anything else, so every form must have both.
constexpr FormField page{"page", "Page :", FieldKind::Number, 0, kPages - 1, "0"};
constexpr FormField at{"at", "Premier pas :", FieldKind::Number, 0, kLastStep, "0"};
// It has no initial value because empty has a meaning: the operation then runs to the page's last
// step.
constexpr FormField steps{"steps", "Nombre de pas (vide : jusqu'au dernier) :", FieldKind::Number,
                          1, kSteps};
// The bounds 0, 0 limit nothing for lines: FieldReader checks them through readLine(), not through
// minimum and maximum.
constexpr FormField lines{"lines", "Lignes (d3 ou d1-d4) :", FieldKind::Lines, 0, 0, "d0"};
constexpr FormField line{"line", "Ligne :", FieldKind::Line, 0, 0, "d0"};
constexpr FormField bytes{"bytes", "Octets (0x41,66,…) :", FieldKind::Bytes, 0, 255};

constexpr FormField kUart[] = {
    page,
    line,
    at,
    {"steps-per-bit", "Pas par bit :", FieldKind::Number, 1, kSteps, "1"},
    {"data-bits", "Bits de données :", FieldKind::Number, 5, 8, "8"},
    {"parity", "Parité :", FieldKind::Choice, 0, 0, "none", kParities},
    {"stop-bits", "Bits de stop :", FieldKind::Number, 1, 2, "1"},
    bytes,
    {"text", "Ou texte :", FieldKind::Text},
};
constexpr FormField kSpi[] = {
    page,
    {"sclk", "Horloge (SCLK) :", FieldKind::Line, 0, 0, "d0"},
    {"mosi", "Données (MOSI) :", FieldKind::Line, 0, 0, "d1"},
    {"cs", "Sélection (CS, active à 0) :", FieldKind::Line, 0, 0, "d2"},
    at,
    {"mode", "Mode :", FieldKind::Number, 0, 3, "0"},
    {"bit-order", "Ordre des bits :", FieldKind::Choice, 0, 0, "msb", kBitOrders},
    {"steps-per-bit", "Pas par bit :", FieldKind::Number, 2, kSteps, "2"},
    bytes,
};
constexpr FormField kI2c[] = {
    page,
    {"scl", "Horloge (SCL) :", FieldKind::Line, 0, 0, "d0"},
    {"sda", "Données (SDA) :", FieldKind::Line, 0, 0, "d1"},
    at,
    {"steps-per-bit", "Pas par bit :", FieldKind::Number, 4, kSteps, "4"},
    {"address", "Adresse (7 bits) :", FieldKind::Number, 0, 127, "0x50"},
    {"write", "Octets écrits :", FieldKind::Bytes, 0, 255},
    {"read", "Ou nombre d'octets lus :", FieldKind::Number, 1, 255},
};
// The initial values keep the strobe, d6, off the bus d0-d5, as prepareGenerator() demands. A bus
// of these six lines carries bytes up to 63.
constexpr FormField kParallel[] = {
    page,
    {"lines", "Lignes du bus (d0-d5) :", FieldKind::Lines, 0, 0, "d0-d5"},
    {"strobe", "Ligne d'échantillonnage :", FieldKind::Line, 0, 0, "d6"},
    at,
    {"polarity", "Échantillonnage :", FieldKind::Choice, 0, 0, "high", kLevels},
    {"width", "Largeur (pas) :", FieldKind::Number, 1, kSteps - 2, "1"},
    bytes,
};
// The seed's maximum has 31 bits, enough for the longest order. A shorter order needs a smaller
// seed, which prepareGenerator() checks once both are read.
constexpr FormField kPrbs[] = {
    page,
    line,
    at,
    {"order", "Ordre :", FieldKind::Choice, 0, 0, "7", kPrbsOrders},
    {"seed", "Graine (non nulle) :", FieldKind::Number, 1, 0x7FFFFFFF, "1"},
    {"steps-per-bit", "Pas par bit :", FieldKind::Number, 1, kSteps, "1"},
    steps,
};
constexpr FormField kGray[] = {
    page,
    lines,
    at,
    {"start", patterntexts::kCounterStart, FieldKind::Number, 0, 127, "0"},
    {"direction", patterntexts::kCounterDirection, FieldKind::Choice, 0, 0, "up", kUpDown},
    {"steps-per-count", patterntexts::kCounterStepsPerCount, FieldKind::Number, 1, kSteps, "1"},
    steps,
};
constexpr FormField kPulse[] = {
    page,
    line,
    at,
    {"width", "Largeur (pas) :", FieldKind::Number, 1, kSteps, "1"},
    {"every", "Une toutes les (pas) :", FieldKind::Number, 2, kSteps},
    {"count", "Nombre d'impulsions :", FieldKind::Number, 1, kSteps, "1"},
    {"level", "Impulsion :", FieldKind::Choice, 0, 0, "high", kLevels},
};
constexpr FormField kWalk[] = {
    page,
    lines,
    at,
    {"walking", "Ce qui se déplace :", FieldKind::Choice, 0, 0, "one", kWalkers},
    {"steps-per-line", "Pas par ligne :", FieldKind::Number, 1, kSteps, "1"},
    {"passes", "Passages :", FieldKind::Number, 1, kSteps, "1"},
};
constexpr FormField kSet[] = {
    page, lines, at, steps, {"value", "Valeur :", FieldKind::Choice, 0, 0, "1", kBitValues},
};
constexpr FormField kInvert[] = {page, lines, at, steps};
constexpr FormField kClock[] = {
    page,
    lines,
    at,
    steps,
    {"period", patterntexts::kClockPeriod, FieldKind::Number, 1, patternlimits::kMaxPeriod, "2"},
    {"high", patterntexts::kClockHigh, FieldKind::Number, 0, patternlimits::kMaxHigh, "1"},
    {"phase", patterntexts::kClockPhase, FieldKind::Number, 0, patternlimits::kMaxPhase, "0"},
};
constexpr FormField kCounter[] = {
    page,
    lines,
    at,
    steps,
    {"start", patterntexts::kCounterStart, FieldKind::Number, 0, patternlimits::kMaxCounterStart,
     "0"},
    {"direction", patterntexts::kCounterDirection, FieldKind::Choice, 0, 0, "up", kUpDown},
    {"steps-per-count", patterntexts::kCounterStepsPerCount, FieldKind::Number, 1,
     patternlimits::kMaxStepsPerCount, "1"},
};
constexpr FormField kShift[] = {
    page,
    lines,
    at,
    steps,
    {"by", patterntexts::kShiftSteps, FieldKind::Number, 1, patternlimits::kMaxShift, "1"},
    {"direction", patterntexts::kShiftDirection, FieldKind::Choice, 0, 0, "right", kShiftWays},
    {"fill", patterntexts::kShiftFill, FieldKind::Choice, 0, 0, "zeros", kShiftFills},
};
constexpr FormField kHold[] = {
    page,
    at,
    steps,
    {"hold", "Les pas :", FieldKind::Choice, 0, 0, "on", kHoldWays},
};

// The names are what prepareGenerator() and prepareRangeOperation() compare against, and the flag
// picks which of the two runs. A new form needs an entry here, with the array's size raised, and a
// branch in the matching function; without one it would be handled as "walk" or "shift".
constexpr std::array<OperationForm, 14> kForms = {{
    {"uart", "Liaison série (UART)", true, kUart},
    {"spi", "Bus SPI", true, kSpi},
    {"i2c", "Bus I²C", true, kI2c},
    {"parallel", "Bus parallèle", true, kParallel},
    {"prbs", "Suite pseudo-aléatoire (PRBS)", true, kPrbs},
    {"gray", "Code de Gray", true, kGray},
    {"pulse", "Impulsions", true, kPulse},
    {"walk", "Bit baladeur", true, kWalk},
    {"set", "Mettre à 1 ou à 0", false, kSet},
    {"invert", "Inverser", false, kInvert},
    {"clock", patterntexts::kClockTitle, false, kClock},
    {"counter", patterntexts::kCounterTitle, false, kCounter},
    {"shift", patterntexts::kShiftTitle, false, kShift},
    {"hold", "Maintenir ou relâcher les pas", false, kHold},
}};

/// A decimal or 0x number, nothing before or after it.
std::optional<std::int64_t> readNumber(std::string_view text)
{
    int base = 10;
    // The prefix has to be removed by hand, since from_chars takes no "0x" in base 16. "0x41"
    // gives 65; a bare "0x" stays in base 10, stops at the "x" and is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Requiring the end of the text refuses "12a", and the error code catches a number too big for
    // 64 bits. from_chars accepts a minus sign, hence the test for negative values.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::optional<int> readLine(std::string_view text)
{
    // Exactly a "d" or "D" and one digit: "d3" gives 3, while "d", "d10" and "d3 " are refused.
    // The size is tested first so that both characters can be read.
    if (text.size() != 2 || (text[0] != 'd' && text[0] != 'D') || text[1] < '0' ||
        text[1] >= '0' + kSignalLines)
        return std::nullopt;
    return text[1] - '0';
}

/// Reads each field on demand; the first one that is wrong is kept as the refusal.
class FieldReader {
public:
    FieldReader(const OperationForm& form, const FormValues& values)
        : m_form(form), m_values(values)
    {
    }

    const std::optional<FormRefusal>& refusal() const { return m_refusal; }
    // Later refusals are dropped, so callers can go on reading without testing each result. A key
    // the form doesn't have puts the refusal on its first field, index 0, so that the index stays
    // valid for refusalText().
    void refuse(std::string_view key, std::string reason)
    {
        if (!m_refusal)
            m_refusal = FormRefusal{static_cast<std::size_t>(std::max(0, fieldIndex(m_form, key))),
                                    std::move(reason)};
    }

    // A field of blanks counts as not given, except a Text field, whose blanks are content.
    bool given(std::string_view key) const { return !value(key).empty(); }

    std::int64_t number(std::string_view key)
    {
        const FormField& field = fieldOf(key);
        const std::optional<std::int64_t> read = readNumber(value(key));
        if (!read || *read < field.minimum || *read > field.maximum) {
            refuse(key, "un nombre de " + std::to_string(field.minimum) + " à " +
                            std::to_string(field.maximum) + " est attendu");
            // The field's minimum stands in for the wrong value, so what is computed next stays in
            // range until the refusal is tested.
            return field.minimum;
        }
        return *read;
    }
    // The cast loses nothing as long as the field's maximum fits an int; number() has already
    // refused anything above it.
    int count(std::string_view key) { return static_cast<int>(number(key)); }

    /// The index of the chosen word among the field's choices.
    int choice(std::string_view key)
    {
        const FormField& field = fieldOf(key);
        const std::string chosen = value(key);
        std::string words;
        for (std::size_t i = 0; i < field.choices.size(); ++i) {
            if (chosen == field.choices[i].word)
                return static_cast<int>(i);
            // Builds the list for the refusal as the search goes on: for the parities, "none, even
            // ou odd est attendu". It is thrown away when a word matches.
            words += (i == 0 ? "" : i + 1 == field.choices.size() ? " ou " : ", ");
            words += field.choices[i].word;
        }
        refuse(key, words + " est attendu");
        return 0;
    }

    int line(std::string_view key)
    {
        if (const std::optional<int> read = readLine(value(key)))
            return *read;
        refuse(key, "une ligne de d0 à d6 est attendue");
        return 0;
    }

    /// d3, or d1-d4: the first and last line.
    std::pair<int, int> lines(std::string_view key)
    {
        const std::string text = value(key);
        const std::size_t dash = text.find('-');
        // With no dash, substr() up to npos takes the whole text, and the last line is then the
        // first one. "d1-d4" splits into "d1" and "d4"; "d1 - d4" is refused, because readLine()
        // takes no blanks, and so is "d4-d1".
        const std::optional<int> first = readLine(std::string_view(text).substr(0, dash));
        const std::optional<int> last =
            dash == std::string::npos ? first : readLine(std::string_view(text).substr(dash + 1));
        if (!first || !last || *last < *first) {
            refuse(key, "des lignes comme d3 ou d1-d4 sont attendues");
            return {0, 0};
        }
        return {*first, *last};
    }

    std::vector<std::uint8_t> bytes(std::string_view key)
    {
        std::vector<std::uint8_t> read;
        const std::string text = value(key);
        std::size_t start = 0;
        // "Less or equal" lets an empty last item be seen: "1," has size 2 and start reaches 2, so
        // the missing number is refused. An empty field is refused in the same way.
        while (start <= text.size()) {
            const std::size_t comma = std::min(text.find(',', start), text.size());
            // The view refers to the temporary string made by trimmedField(), which lives until
            // the end of this statement; readNumber() returns a number, not a view, so nothing
            // outlives it.
            const std::optional<std::int64_t> number =
                readNumber(trimmedField(std::string_view(text).substr(start, comma - start)));
            if (!number || *number > 255) {
                refuse(key, "des octets de 0 à 255 (ou 0x00 à 0xFF) séparés par des virgules "
                            "sont attendus");
                return {};
            }
            read.push_back(static_cast<std::uint8_t>(*number));
            // For "0x41,66" the start goes from 0 to 5, then to 8, past the size of 7, which ends
            // the loop.
            start = comma + 1;
        }
        return read;
    }

    std::string text(std::string_view key) const { return value(key); }

private:
    // The key must name a field of the form: the index isn't checked here, unlike in value().
    const FormField& fieldOf(std::string_view key) const
    {
        return m_form.fields[static_cast<std::size_t>(fieldIndex(m_form, key))];
    }
    std::string value(std::string_view key) const
    {
        // A key the form lacks, or a list of values that is too short, reads as empty. This lets
        // planned() ask for "steps" in forms that have no such field.
        const int index = fieldIndex(m_form, key);
        if (index < 0 || static_cast<std::size_t>(index) >= m_values.size())
            return {};
        const std::string& typed = m_values[static_cast<std::size_t>(index)];
        // A Text field is sent as typed, leading and trailing blanks included.
        return fieldOf(key).kind == FieldKind::Text ? typed : trimmedField(typed);
    }

    // Both are references: the form and the values must outlive the reader. The plans copy what
    // they need and keep no link to it.
    const OperationForm& m_form;
    const FormValues& m_values;
    std::optional<FormRefusal> m_refusal;
};

/// Where an operation goes: its page, its first step and the lines it drives.
struct Place {
    int page = 0;
    int at = 0;
};

PreparedOperation refused(FormRefusal refusal)
{
    return {std::nullopt, std::move(refusal)};
}

/// The occupied cells of @p wave at @p place; refused when it runs past the last step.
PreparedOperation planned(FieldReader& reader, const Place& place, Waveform wave)
{
    // The caller has already built the waveform, from fallback values if a field was wrong, so the
    // refusal must be tested before anything in it is used.
    if (reader.refusal())
        return refused(*reader.refusal());
    if (wave.levels.empty()) {
        reader.refuse("bytes", "il n'y a rien à écrire");
        return refused(*reader.refusal());
    }
    // Ten steps from step 250 would end at 259, four past the last step, 255.
    if (const int missing = stepsMissing(place.at, wave.steps())) {
        // The length given is at fault when there is one, else where it begins.
        reader.refuse(reader.given("steps") ? "steps" : "at",
                      "il manque " + words::stepCount(missing) + " : l'opération occupe " +
                          words::stepCount(wave.steps()) + ", du " +
                          words::stepInSentence(place.at) + " au " +
                          words::stepInSentence(place.at + wave.steps() - 1) +
                          ", et le dernier est le 255");
        return refused(*reader.refusal());
    }
    const int firstLine = std::countr_zero(wave.mask);
    const int lastLine = 31 - std::countl_zero(wave.mask);
    // The range is a rectangle, so it also covers lines between the first and the last that the
    // waveform doesn't drive.
    const CellRange occupied{place.page, place.page, firstLine,
                             lastLine,   place.at,   place.at + wave.steps() - 1};
    // The function owns the waveform and a copy of the place, so it can run after the reader is
    // gone. The last member stays empty: a waveform is tied to its place, where plannedRange()
    // gives a function that takes other cells.
    return {PlannedOperation{occupied,
                             [place, wave = std::move(wave)](Pattern& pattern) {
                                 return pattern.drive(place.page, place.at, wave);
                             },
                             {}},
            std::nullopt};
}

/// The range of an operation on a rectangle of lines and steps; `steps`
/// empty runs to the page's last step.
std::optional<CellRange> rangeOf(FieldReader& reader, const Place& place, std::pair<int, int> span)
{
    // From step 200, an empty field gives 56 steps, 200 to 255.
    const int length = reader.given("steps") ? reader.count("steps") : kSteps - place.at;
    if (reader.refusal())
        return std::nullopt;
    // Only a typed count can run too far, as the default length stops at the last step; the
    // refusal therefore goes to "steps".
    if (const int missing = stepsMissing(place.at, length)) {
        reader.refuse("steps",
                      "il manque " + words::stepCount(missing) + " après le dernier (255)");
        return std::nullopt;
    }
    return CellRange{place.page,  place.page, span.first,
                     span.second, place.at,   place.at + length - 1};
}

PreparedOperation plannedRange(FieldReader& reader, const std::optional<CellRange>& range,
                               std::function<bool(Pattern&, const CellRange&)> apply)
{
    // Reading the refusal here relies on rangeOf(): it returns no range only once the reader holds
    // one.
    if (!range || reader.refusal())
        return refused(*reader.refusal());
    const CellRange cells = *range;
    // The same function is stored twice: bound to these cells, and as it is, so that it can be
    // given another range.
    return {PlannedOperation{
                cells, [cells, apply](Pattern& pattern) { return apply(pattern, cells); }, apply},
            std::nullopt};
}

std::vector<std::uint8_t> uartBytes(FieldReader& reader, int dataBits)
{
    const bool hasBytes = reader.given("bytes");
    // Equal answers mean that both fields are filled or neither is; exactly one is wanted.
    if (hasBytes == reader.given("text")) {
        reader.refuse("bytes", "donnez soit des octets, soit un texte");
        return {};
    }
    std::vector<std::uint8_t> sent;
    if (hasBytes) {
        sent = reader.bytes("bytes");
    } else {
        const std::string text = reader.text("text");
        // The text goes out byte by byte as it is stored, so a character of several bytes sends
        // several.
        sent.assign(text.begin(), text.end());
    }
    for (const std::uint8_t byte : sent) {
        // With 7 data bits, 127 >> 7 is 0 and passes, while 128 >> 7 is 1 and is refused. The
        // refusal goes to whichever field supplied the bytes.
        if (byte >> dataBits) {
            reader.refuse(hasBytes ? "bytes" : "text", std::to_string(byte) + " ne tient pas en " +
                                                           std::to_string(dataBits) +
                                                           " bits de données");
            break;
        }
    }
    return sent;
}

PreparedOperation prepareGenerator(const OperationForm& form, FieldReader& reader,
                                   const Place& place)
{
    const std::string_view name = form.name;
    if (name == "uart") {
        UartSettings s;
        s.line = reader.line("line");
        s.stepsPerBit = reader.count("steps-per-bit");
        s.dataBits = reader.count("data-bits");
        s.parity = static_cast<Parity>(reader.choice("parity"));
        s.stopBits = reader.count("stop-bits");
        s.bytes = uartBytes(reader, s.dataBits);
        return planned(reader, place, uartWaveform(s));
    }
    if (name == "spi") {
        SpiSettings s;
        s.sclk = reader.line("sclk");
        s.mosi = reader.line("mosi");
        s.cs = reader.line("cs");
        s.mode = reader.count("mode");
        s.lsbFirst = reader.choice("bit-order") == 1;
        s.stepsPerBit = reader.count("steps-per-bit");
        s.bytes = reader.bytes("bytes");
        // Whichever two lines coincide, the refusal goes to "cs".
        if (s.mosi == s.sclk || s.cs == s.sclk || s.cs == s.mosi)
            reader.refuse("cs", "SCLK, MOSI et CS demandent trois lignes différentes");
        return planned(reader, place, spiWaveform(s));
    }
    if (name == "i2c") {
        I2cSettings s;
        s.scl = reader.line("scl");
        s.sda = reader.line("sda");
        s.stepsPerBit = reader.count("steps-per-bit");
        s.address = reader.count("address");
        s.read = reader.given("read");
        if (s.read && reader.given("write"))
            reader.refuse("read", "une transaction écrit ou lit, pas les deux");
        // With neither field filled, the transaction carries no data byte and isn't refused here.
        if (s.read)
            s.readCount = reader.count("read");
        else if (reader.given("write"))
            s.written = reader.bytes("write");
        if (s.scl == s.sda)
            reader.refuse("sda", "SCL et SDA demandent deux lignes différentes");
        return planned(reader, place, i2cWaveform(s));
    }
    if (name == "parallel") {
        ParallelSettings s;
        std::tie(s.firstLine, s.lastLine) = reader.lines("lines");
        s.strobe = reader.line("strobe");
        s.strobeActiveHigh = reader.choice("polarity") == 0;
        s.width = reader.count("width");
        s.bytes = reader.bytes("bytes");
        if (s.strobe >= s.firstLine && s.strobe <= s.lastLine)
            reader.refuse("strobe", "la ligne d'échantillonnage est hors du bus");
        // On d0-d5 there are six lines: 63 >> 6 is 0 and passes, 64 >> 6 is 1 and is refused.
        const int busLines = s.lastLine - s.firstLine + 1;
        for (const std::uint8_t byte : s.bytes)
            if (byte >> busLines)
                reader.refuse("bytes", std::to_string(byte) + " ne tient pas sur les " +
                                           std::to_string(busLines) + " lignes du bus");
        return planned(reader, place, parallelWaveform(s));
    }
    if (name == "prbs") {
        PrbsSettings s;
        s.line = reader.line("line");
        s.order = std::stoi(kPrbsOrders[static_cast<std::size_t>(reader.choice("order"))].word);
        s.seed = static_cast<std::uint32_t>(reader.number("seed"));
        s.stepsPerBit = reader.count("steps-per-bit");
        s.steps = reader.given("steps") ? reader.count("steps") : kSteps - place.at;
        // Order 7 takes seeds up to 127, as 128 >> 7 is 1. Order 31 needs no test, since the
        // field's maximum already has 31 bits.
        if (s.order < 31 && (s.seed >> s.order) != 0)
            reader.refuse("seed", "la graine tient en " + std::to_string(s.order) + " bits");
        return planned(reader, place, prbsWaveform(s));
    }
    if (name == "gray") {
        GraySettings s;
        std::tie(s.firstLine, s.lastLine) = reader.lines("lines");
        s.start = reader.count("start");
        s.down = reader.choice("direction") == 1;
        s.stepsPerCount = reader.count("steps-per-count");
        s.steps = reader.given("steps") ? reader.count("steps") : kSteps - place.at;
        // Three lines hold a start up to 7; 8 >> 3 is 1 and is refused.
        if (s.start >> (s.lastLine - s.firstLine + 1))
            reader.refuse("start", "la valeur ne tient pas sur les lignes du bus");
        return planned(reader, place, grayWaveform(s));
    }
    if (name == "pulse") {
        PulseSettings s;
        s.line = reader.line("line");
        s.width = reader.count("width");
        s.count = reader.count("count");
        s.high = reader.choice("level") == 0;
        // A single pulse has no period, so "every" isn't read and its content can't cause a
        // refusal. With more, an empty field counts as 0 and is refused like any period not above
        // the width: a width of 3 needs at least 4.
        if (s.count > 1) {
            s.every = reader.given("every") ? reader.count("every") : 0;
            if (s.every <= s.width)
                reader.refuse("every", "plusieurs impulsions demandent une période plus longue "
                                       "que leur largeur");
        }
        return planned(reader, place, pulseWaveform(s));
    }
    // No name is tested here: any generator not handled above ends up as "walk" and must have its
    // fields.
    WalkSettings s;
    std::tie(s.firstLine, s.lastLine) = reader.lines("lines");
    s.zero = reader.choice("walking") == 1;
    s.stepsPerLine = reader.count("steps-per-line");
    s.passes = reader.count("passes");
    return planned(reader, place, walkWaveform(s));
}

PreparedOperation prepareRangeOperation(const OperationForm& form, FieldReader& reader,
                                        const Place& place)
{
    const std::string_view name = form.name;
    if (name == "hold") {
        const bool hold = reader.choice("hold") == 0;
        // Holding concerns whole steps and its form has no "lines" field, so the range spans all
        // the signal lines.
        return plannedRange(reader, rangeOf(reader, place, {0, kSignalLines - 1}),
                            [hold](Pattern& pattern, const CellRange& cells) {
                                return pattern.setHold(cells, hold);
                            });
    }
    // Range and lines are read before the operation's own fields, so their refusals come first.
    // With no range, the branches still read their fields, and plannedRange() then refuses.
    const std::optional<CellRange> range = rangeOf(reader, place, reader.lines("lines"));
    if (name == "set") {
        const bool value = reader.choice("value") == 0;
        return plannedRange(reader, range, [value](Pattern& pattern, const CellRange& cells) {
            return pattern.setBits(cells, value);
        });
    }
    if (name == "invert")
        return plannedRange(reader, range, [](Pattern& pattern, const CellRange& cells) {
            return pattern.invert(cells);
        });
    if (name == "clock") {
        const ClockSettings s{reader.count("period"), reader.count("high"), reader.count("phase")};
        return plannedRange(reader, range, [s](Pattern& pattern, const CellRange& cells) {
            return pattern.clock(cells, s);
        });
    }
    if (name == "counter") {
        // Braces evaluate their items from left to right, so the fields are read, and refused, in
        // this order.
        const CounterSettings s{reader.count("start"), reader.choice("direction") == 1,
                                reader.count("steps-per-count")};
        return plannedRange(reader, range, [s](Pattern& pattern, const CellRange& cells) {
            return pattern.counter(cells, s);
        });
    }
    // What remains is "shift"; index 1 means left for the direction and rotate for the fill.
    const ShiftSettings s{reader.count("by"), reader.choice("direction") == 1,
                          reader.choice("fill") == 1};
    return plannedRange(reader, range, [s](Pattern& pattern, const CellRange& cells) {
        return pattern.shift(cells, s);
    });
}

} // namespace

std::string trimmedField(std::string_view text)
{
    constexpr const char* kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

std::vector<FieldChoice> fieldChoices(const FormField& field)
{
    // Only a Line field gets a made-up list; the others give back their own choices, which are
    // empty unless the table sets some.
    if (field.kind != FieldKind::Line)
        return {field.choices.begin(), field.choices.end()};
    // These words must stay ones that readLine() accepts, so the list has to follow kSignalLines.
    static constexpr const char* kLines[] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6"};
    std::vector<FieldChoice> lines;
    for (const char* line : kLines)
        lines.push_back({line, line});
    return lines;
}

std::span<const OperationForm> operationForms()
{
    return kForms;
}

const OperationForm* findOperationForm(std::string_view name)
{
    // The pointer leads into a constant table and stays valid for the whole program; an unknown
    // name gives null.
    for (const OperationForm& form : kForms)
        if (name == form.name)
            return &form;
    return nullptr;
}

FormValues initialValues(const OperationForm& form)
{
    FormValues values;
    // One value per field, in the same order: fieldIndex() serves both lists.
    for (const FormField& field : form.fields)
        values.emplace_back(field.initial);
    return values;
}

int fieldIndex(const OperationForm& form, std::string_view key)
{
    for (std::size_t i = 0; i < form.fields.size(); ++i)
        if (key == form.fields[i].key)
            return static_cast<int>(i);
    return -1;
}

PreparedOperation prepareOperation(const OperationForm& form, const FormValues& values)
{
    FieldReader reader(form, values);
    // The page is read before the step, so a wrong page is the refusal shown when both are wrong.
    const Place place{reader.count("page"), reader.count("at")};
    return form.generator ? prepareGenerator(form, reader, place)
                          : prepareRangeOperation(form, reader, place);
}

std::string refusalText(const OperationForm& form, const FormRefusal& refusal)
{
    std::string label = form.fields[refusal.field].label;
    // Only the end is stripped: "Nombre de pas (vide : jusqu'au dernier) :" loses its last colon
    // and space but keeps the one in brackets. The refusal must come from this same form, as its
    // index isn't checked.
    while (!label.empty() && (label.back() == ' ' || label.back() == ':'))
        label.pop_back();
    return label + " : " + refusal.reason + ".";
}

void placeForm(const OperationForm& form, FormValues& values, const CellRange& range)
{
    const auto place = [&](std::string_view key, std::string value) {
        const int index = fieldIndex(form, key);
        // Fields the form doesn't have are skipped, which lets one list of keys serve all the
        // forms. The values must already have one entry per field, as initialValues() gives.
        if (index >= 0)
            values[static_cast<std::size_t>(index)] = std::move(value);
    };
    const std::string first = "d" + std::to_string(range.firstLine);
    place("page", std::to_string(range.firstPage));
    place("at", std::to_string(range.firstStep));
    place("line", first);
    place("lines", range.lines() == 1 ? first : first + "-d" + std::to_string(range.lastLine));
    // A selection that reaches the last step leaves the field empty, which prepareOperation()
    // reads as running to the end; steps 10 to 19 give "10".
    place("steps", range.lastStep == kSteps - 1 ? std::string() : std::to_string(range.steps()));
}

} // namespace vellaro

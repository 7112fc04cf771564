// SPDX-License-Identifier: MIT
#include "SheetFindings.h"

#include "SheetReader.h"
#include "SheetScanner.h"
#include "StepTable.h"
#include "Words.h"
#include "platform/FileIO.h"

#include <array>
#include <cstring>

namespace vellaro {
namespace {

namespace codes = findingcodes;

constexpr auto isSpace = isSheetSpace;
constexpr auto isDigit = isSheetDigit;

/// True when [from, to) holds something besides white space.
bool hasText(const char* from, const char* to)
{
    for (; from < to; ++from) {
        if (!isSpace(*from))
            return true;
    }
    return false;
}

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

/// The number of [from, to) as a finding quotes it: a long one by its ends and length.
std::string quotedNumber(const char* from, const char* to)
{
    constexpr std::ptrdiff_t kLongest = 20;
    constexpr std::ptrdiff_t kHead = 12;
    constexpr std::ptrdiff_t kTail = 4;
    if (to - from <= kLongest)
        return std::string(from, to);
    return std::string(from, from + kHead) + "…" + std::string(to - kTail, to) + " (" +
           number(to - from) + " caractères)";
}

/// The findings of one sheet, gathered read by read.
class FindingCollector {
public:
    FindingCollector(SheetFindings& out, std::size_t listLimit) : m_out(out), m_listLimit(listLimit)
    {
    }

    void checkHeader(const PlacedRead& read)
    {
        const char* text = read.line.text.data();
        bool digit = false;
        for (const char* c = text; *c != '\0'; ++c) {
            if (isDigit(*c))
                digit = true;
            else if (!isSpace(*c) && *c != '+' && *c != '-' && *c != '*')
                return;
        }
        if (digit) {
            add(read, 0, 1, -1, -1, codes::kHeaderLooksLikeData,
                "la première ligne ne contient que des nombres : c'est l'en-tête, elle n'est "
                "jamais lue comme un pas, et le pas 0 est la ligne suivante");
        }
    }

    void checkContinuation(const PlacedRead& read, int readNumber)
    {
        if (!read.continuation)
            return;
        const auto column = read.columnAt(0);
        // A line of exactly 255 characters is cut too: its line end alone makes one more read.
        const bool lineEndOnly = read.line.length == 1 && read.endsWithLineFeed;
        const int step = readNumber - 2;
        std::string message;
        if (readNumber == 2) {
            message = lineEndOnly ? "l'en-tête fait 255 caractères tout juste : il est coupé en "
                                    "deux, sa fin de ligne est lue seule comme le pas 0, vide, et "
                                    "chaque pas suivant est décalé d'un rang"
                                  : "l'en-tête dépasse 255 caractères : la suite, dès la colonne " +
                                        number(column) +
                                        ", est lue comme le pas 0, et chaque pas suivant est "
                                        "décalé d'un rang";
        } else {
            message = lineEndOnly
                          ? "ligne de 255 caractères tout juste : elle est coupée en "
                            "deux, sa fin de ligne est lue seule comme le " +
                                words::stepInSentence(step) + ", vide (toutes ses cases à 0)"
                          : "ligne de plus de 255 caractères : la suite, dès la colonne " +
                                number(column) + ", est lue comme le " +
                                words::stepInSentence(step);
            message += step + 1 < kSteps ? ", et les pas " + number(step + 1) +
                                               " et suivants viennent chacun de la ligne d'après"
                                         : ", le dernier : la ligne d'après n'est plus lue";
        }
        add(read, 0, readNumber, -1, step, codes::kLongLine, std::move(message));
    }

    void checkDataLine(const PlacedRead& read, int readNumber)
    {
        const char* const text = read.line.text.data();
        const char* const textEnd = text + std::strlen(text);
        m_rowHolds.fill(false); // a page without a field keeps the cleared cell
        checkFields(read, readNumber, text, textEnd);
        endRow(readNumber - 2);
        // The parser stops at a NUL byte, so whatever follows it is never read.
        if (textEnd - text < static_cast<std::ptrdiff_t>(read.line.length)) {
            add(read, textEnd - text, readNumber, -1, readNumber - 2, codes::kNulByte,
                "octet nul : la suite de la ligne n'est pas lue");
        }
    }

    void dataAfterLastStep(const PlacedRead& read, std::int64_t readNumber)
    {
        const char* text = read.line.text.data();
        std::size_t offset = 0;
        while (offset < read.line.length && isSpace(text[offset]))
            ++offset;
        add(read, offset, readNumber, -1, -1, codes::kDataAfterLastStep,
            "données après le pas 255 : cette ligne et les suivantes ne sont pas lues");
    }

    void dataAfterEndOfText(std::int64_t line, std::int64_t column, std::int64_t readNumber)
    {
        addAt(line, column, readNumber, -1, -1, codes::kDataAfterEndOfText,
              "octet 26 (Ctrl-Z) : la suite du fichier n'est pas lue");
    }

    /// A sheet of no step at all converts into an image of zeros, which is rarely meant.
    void noSteps(std::int64_t line, std::int64_t column, std::int64_t readNumber)
    {
        addAt(line, column, readNumber, -1, -1, codes::kNoSteps,
              readNumber == 1 ? "feuille vide : aucun pas n'est lu, l'image ne contient que des 0"
                              : "aucune ligne après l'en-tête : aucun pas n'est lu, l'image ne "
                                "contient que des 0");
    }

    /// The sheet's steps are all read: the holds still running end at the last one.
    void endSteps()
    {
        for (int page = 0; page < kPages; ++page)
            closeHoldRun(page);
    }

private:
    void checkFields(const PlacedRead& read, int readNumber, const char* text, const char* textEnd)
    {
        const int step = readNumber - 2;
        const char* cursor = text;
        for (int page = 0; page < kPages; ++page) {
            const char* fieldEnd = plainFieldEnd(cursor, textEnd, step);
            m_rowHolds[page] = fieldEnd ? *cursor == '*' : fieldValue(cursor) == kHoldMarker;
            checkHoldAfterHold(read, cursor - text, readNumber, page, step);
            if (!fieldEnd)
                fieldEnd = checkField(read, readNumber, page, step, cursor, textEnd);
            if (fieldEnd == textEnd)
                return;
            cursor = fieldEnd + 1;
        }
        if (hasText(cursor, textEnd)) {
            add(read, cursor - text, readNumber, -1, step, codes::kExtraFields,
                "plus de 16 champs : la suite de la ligne est ignorée");
        }
    }

    /// Where the field at @p start ends when it is one of the usual ones that
    /// say nothing (a number below 128 of up to three digits, or a lone star past
    /// step 0); nullptr for any other, which checkField() looks at closely.
    static const char* plainFieldEnd(const char* start, const char* textEnd, int step)
    {
        const char* c = start;
        if (*c == '*' && step > 0) {
            ++c;
        } else {
            unsigned value = 0;
            while (c < textEnd && c - start < 3 && isDigit(*c))
                value = value * 10 + static_cast<unsigned>(*c++ - '0');
            if (c == start || value >= 128)
                return nullptr;
        }
        if (c == textEnd || *c == '\t')
            return c;
        return *c == '\n' && c + 1 == textEnd ? textEnd : nullptr;
    }

    /// Checks the field at @p start, which is not a plain one, and returns where
    /// it ends: its TAB, or the text's end.
    const char* checkField(const PlacedRead& read, int readNumber, int page, int step,
                           const char* start, const char* textEnd)
    {
        const char* const text = read.line.text.data();
        const auto at = [&](const char* where) { return where - text; };
        // The first character that is not white space from @p from to the field's end, and that
        // end.
        const auto scanRest = [&](const char* from, const char*& firstText) {
            firstText = nullptr;
            for (; from < textEnd && *from != '\t'; ++from) {
                if (firstText == nullptr && !isSpace(*from))
                    firstText = from;
            }
            return from;
        };
        const char* firstText = nullptr;
        if (*start == '*') {
            const char* const end = scanRest(start + 1, firstText);
            if (firstText) {
                add(read, at(start), readNumber, page, step, codes::kTextAfterHold,
                    "texte après * ignoré : la case est un maintien");
            }
            checkHoldAtStepZero(read, at(start), readNumber, page, step, kHoldMarker);
            return end;
        }
        const char* c = start;
        while (c < textEnd && *c != '\t' && isSpace(*c))
            ++c;
        if (c == textEnd || *c == '\t') {
            // A blank field reads the next field's number; blanks that end the
            // line change nothing, as the cells are already 0.
            if (c != textEnd && hasText(c, textEnd)) {
                const std::uint8_t value = fieldValue(start);
                add(read, at(start), readNumber, page, step, codes::kEmptyField,
                    "champ vide : il prend le nombre du champ suivant, ici " + number(value));
                // The number taken says here what it says in its own field.
                const char* taken = c;
                while (taken < textEnd && isSpace(*taken))
                    ++taken;
                const NumberText borrowed = scanNumber(taken, textEnd);
                if (borrowed.digits != borrowed.end)
                    checkValue(read, at(start), readNumber, page, step, borrowed, value);
                checkHoldAtStepZero(read, at(start), readNumber, page, step, value);
            }
            return c;
        }
        const NumberText written = scanNumber(c, textEnd);
        const auto column = at(written.start);
        if (written.digits == written.end) {
            const bool spacedStar = *written.start == '*';
            add(read, column, readNumber, page, step, codes::kNoDigits,
                spacedStar ? "espace avant * : la case vaut 0, ce n'est pas un maintien"
                           : "champ sans chiffres : la case vaut 0");
            return scanRest(written.end, firstText);
        }
        const char* const end = scanRest(written.end, firstText);
        const std::uint8_t value = fieldValue(start);
        checkValue(read, column, readNumber, page, step, written, value);
        checkHoldAtStepZero(read, column, readNumber, page, step, value);
        if (firstText) {
            add(read, at(firstText), readNumber, page, step, codes::kTrailingText,
                "texte après le nombre ignoré : la case vaut " + number(value));
        }
        return end;
    }

    /// A number as written: its sign, its digits, and where it ends.
    struct NumberText {
        const char* start = nullptr;
        const char* digits = nullptr;
        const char* end = nullptr;
        bool negative = false;
        unsigned long long magnitude = 0; ///< capped past 1000, which is enough to judge it
    };

    static NumberText scanNumber(const char* c, const char* textEnd)
    {
        NumberText text{c, c, c, *c == '-'};
        if (c < textEnd && (*c == '-' || *c == '+'))
            ++c;
        text.digits = c;
        for (; c < textEnd && isDigit(*c); ++c) {
            if (text.magnitude <= 1000)
                text.magnitude = text.magnitude * 10 + static_cast<unsigned>(*c - '0');
        }
        text.end = c;
        return text;
    }

    /// What the number @p text, which gives the cell @p value, says of it.
    void checkValue(const PlacedRead& read, std::ptrdiff_t column, int readNumber, int page,
                    int step, const NumberText& text, std::uint8_t value)
    {
        if (value == kHoldMarker) {
            add(read, column, readNumber, page, step, codes::kHoldMarkerNumber,
                "le nombre " + quotedNumber(text.start, text.end) +
                    " donne 255, le marqueur de maintien (*)");
        } else if (text.negative ? text.magnitude != 0 : text.magnitude > 255) {
            add(read, column, readNumber, page, step, codes::kOutOfRange,
                "le nombre " + quotedNumber(text.start, text.end) +
                    " est hors de 0 à 255 : la case vaut " + number(value));
        }
        if (value >= 128 && value != kHoldMarker) {
            add(read, column, readNumber, page, step, codes::kTopBitDropped,
                "la case vaut " + number(value) + " : l'image perd le bit 7 et écrit " +
                    number(value & 0x7F));
        }
    }

    void checkHoldAtStepZero(const PlacedRead& read, std::ptrdiff_t offset, int readNumber,
                             int page, int step, std::uint8_t value)
    {
        if (step == 0 && value == kHoldMarker) {
            add(read, offset, readNumber, page, step, codes::kHoldAtStepZero,
                "maintien au pas 0 : rien ne le précède dans la page, l'image écrit 128");
        }
    }

    /// The byte of a hold is the raw cell before it with bit 7 set, so a hold
    /// after a hold writes 255 rather than repeating the value: told once per
    /// run of holds, at its first such step, once the run's end is known.
    void checkHoldAfterHold(const PlacedRead& read, std::ptrdiff_t offset, int readNumber, int page,
                            int step)
    {
        if (!m_rowHolds[page] || !m_previousHolds[page])
            return;
        HoldRun& run = m_holdRuns[page];
        run.last = step;
        if (run.open)
            return;
        run = {true, step, step,
               m_out.listed.size() < m_listLimit ? m_out.listed.size() : kNotListed};
        add(read, offset, readNumber, page, step, codes::kHoldAfterHold, holdAfterHoldMessage(run));
    }

    void endRow(int step)
    {
        for (int page = 0; page < kPages; ++page) {
            if (m_holdRuns[page].open && m_holdRuns[page].last != step)
                closeHoldRun(page);
        }
        m_previousHolds = m_rowHolds;
    }

    void closeHoldRun(int page)
    {
        HoldRun& run = m_holdRuns[page];
        if (run.open && run.finding != kNotListed)
            m_out.listed[run.finding].message = holdAfterHoldMessage(run);
        run.open = false;
    }

    struct HoldRun {
        bool open = false;
        int first = 0;
        int last = 0;
        std::size_t finding = 0; ///< index in the list, kNotListed past its end
    };
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

    static std::string holdAfterHoldMessage(const HoldRun& run)
    {
        std::string message = "maintien après un maintien : le pas d'avant est pris tel quel, "
                              "l'image écrit 255 (toutes les lignes à 1 et le marqueur) et non "
                              "la valeur maintenue";
        if (run.last == run.first)
            return message + ", à ce pas";
        return message + ", du " + words::stepInSentence(run.first) + " au " +
               words::stepInSentence(run.last);
    }

    void add(const PlacedRead& read, std::ptrdiff_t offset, std::int64_t readNumber, int page,
             int step, const char* code, std::string message)
    {
        const std::int64_t column = read.line.length == 0 ? read.startColumn
                                    : offset < static_cast<std::ptrdiff_t>(read.line.length)
                                        ? read.columnAt(static_cast<std::size_t>(offset))
                                        : read.columnAt(read.line.length - 1) + 1;
        addAt(read.physicalLine, column, readNumber, page, step, code, std::move(message));
    }

    void addAt(std::int64_t line, std::int64_t column, std::int64_t readNumber, int page, int step,
               const char* code, std::string message)
    {
        ++m_out.total;
        if (m_out.listed.size() < m_listLimit)
            m_out.listed.push_back(
                {line, column, readNumber, page, step, code, std::move(message)});
        else if (m_out.firstUnlistedLine == 0)
            m_out.firstUnlistedLine = line;
    }

    SheetFindings& m_out;
    std::size_t m_listLimit;
    // Which cells of the row being read, and of the one before, hold the marker 255.
    std::array<bool, kPages> m_rowHolds{};
    std::array<bool, kPages> m_previousHolds{};
    std::array<HoldRun, kPages> m_holdRuns{};
};

} // namespace

SheetFindings findSheetFindings(ByteSource& sheet, std::size_t listLimit)
{
    SheetFindings findings;
    FindingCollector collector(findings, listLimit);
    SheetScanner scanner(sheet);
    PlacedRead read;
    std::int64_t readNumber = 0; // blank lines past the last step count on
    SheetScanner::Result result;
    while ((result = scanner.next(read)) == SheetScanner::Result::Line) {
        ++readNumber;
        if (readNumber > kLastDataRead) {
            // Past the last step only text matters, not blank lines.
            if (hasText(read.line.text.data(), read.line.text.data() + read.line.length)) {
                collector.dataAfterLastStep(read, readNumber);
                break;
            }
            continue;
        }
        if (readNumber == 1) {
            collector.checkHeader(read);
            continue;
        }
        const auto dataRead = static_cast<int>(readNumber);
        collector.checkContinuation(read, dataRead);
        collector.checkDataLine(read, dataRead);
    }
    collector.endSteps();
    if (result == SheetScanner::Result::Error) {
        findings.readFailed = true;
        return findings;
    }
    if (result == SheetScanner::Result::Line)
        return findings; // nothing past the last step is read
    if (readNumber <= 1)
        collector.noSteps(scanner.endLine(), scanner.endColumn(), readNumber + 1);
    if (scanner.stoppedAtEndOfText() && readNumber <= kLastDataRead &&
        scanner.textAfterEndOfText()) {
        collector.dataAfterEndOfText(scanner.endLine(), scanner.endColumn(), readNumber + 1);
    }
    return findings;
}

std::optional<SheetFindings> findSheetFindings(const std::string& sheetPath, std::size_t listLimit)
{
    const std::unique_ptr<ByteSource> sheet = openSheetFile(sheetPath);
    if (!sheet)
        return std::nullopt;
    return findSheetFindings(*sheet, listLimit);
}

std::string formatFinding(const std::string& sheetPath, const Finding& finding)
{
    return sheetPath + ":" + number(finding.line) + ":" + number(finding.column) +
           ": warning: " + finding.message + " [" + finding.code + "]";
}

} // namespace vellaro

// SPDX-License-Identifier: MIT
#include "Recipe.h"

#include "ByteReader.h"

#include "platform/FileIO.h"

#include <algorithm>
#include <memory>

namespace vellaro {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// The byte offset of the first sequence that is not UTF-8, or npos.
std::size_t invalidUtf8At(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell the length: 0xC3 >> 5 is 6, so two bytes. A continuation
        // byte met here, such as 0xA9, matches no pattern and gets 0.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // 0xC0 and 0xC1 could only begin an overlong form of an ASCII character. The length test
        // must come before the loop below, which reads up to length - 1 bytes ahead.
        if (length == 0 || lead == 0xC0 || lead == 0xC1 || i + length > text.size())
            return i;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return i;
        i += length;
    }
    return std::string_view::npos;
}

std::string knownKeys(const OperationForm& form)
{
    std::string keys;
    for (const FormField& field : form.fields)
        keys += (keys.empty() ? "" : ", ") + std::string(field.key);
    return keys;
}

std::string knownNames()
{
    std::string names;
    for (const OperationForm& form : operationForms())
        names += (names.empty() ? "" : ", ") + std::string(form.name);
    return names;
}

/// Reads one line of a recipe into @p steps; the error, if any.
class LineReader {
public:
    // Keeps a view of the line, not a copy, so the text must outlive the reader. One reader serves
    // one line, as m_at only moves forward.
    LineReader(std::string_view text, int line) : m_text(text), m_line(line) {}

    // Parses the name, then key=value pairs, then has prepareOperation() check the values
    // together. A step is appended only when all of that succeeds, so a refused line leaves steps
    // as it was.
    std::optional<RecipeError> read(std::vector<RecipeStep>& steps)
    {
        skipBlanks();
        // A blank line or one holding only a comment is neither a step nor an error.
        if (atEnd())
            return std::nullopt;
        const std::size_t nameAt = m_at;
        const std::string name = word();
        const OperationForm* form = findOperationForm(name);
        if (!form)
            return error(nameAt,
                         "opération inconnue « " + name + " » (connues : " + knownNames() + ")");
        // Fields the line doesn't mention keep these initial values.
        FormValues values = initialValues(*form);
        // Each column starts at the operation's name, so a refusal about a field that was not
        // given still points at something on the line. A given field moves its column to its
        // value.
        std::vector<std::size_t> columns(values.size(), nameAt);
        std::vector<bool> given(values.size(), false);
        for (skipBlanks(); !atEnd(); skipBlanks()) {
            const std::size_t keyAt = m_at;
            // The key ends at a blank too, so "page =3" is refused: the character after "page" is
            // not '='.
            const std::string key = word('=');
            if (m_at >= m_text.size() || m_text[m_at] != '=')
                return error(keyAt, "clé=valeur attendu après « " + name + " »");
            const int index = fieldIndex(*form, key);
            if (index < 0)
                return error(keyAt, "clé inconnue « " + key + " » pour " + name +
                                        " (clés : " + knownKeys(*form) + ")");
            const auto field = static_cast<std::size_t>(index);
            // Tracked apart from the values, since a field's initial value cannot tell whether the
            // line has set it.
            if (given[field])
                return error(keyAt, "« " + key + " » est donné deux fois");
            ++m_at;
            const std::size_t valueAt = m_at;
            std::optional<std::string> value = this->value();
            if (!value)
                return error(valueAt, "guillemet fermant manquant");
            // Catches both a bare key= and an empty pair of quotes, which value() returns as an
            // empty text rather than as nothing.
            if (value->empty())
                return error(valueAt, "une valeur est attendue après « " + key + "= »");
            values[field] = std::move(*value);
            columns[field] = valueAt;
            given[field] = true;
        }
        // The values are only read here, so they can still be moved into the step afterwards.
        // Without a refusal, the operation is taken as present.
        PreparedOperation prepared = prepareOperation(*form, values);
        if (prepared.refusal) {
            const FormRefusal& refusal = *prepared.refusal;
            return error(columns[refusal.field],
                         std::string(form->fields[refusal.field].key) + " : " + refusal.reason);
        }
        steps.push_back({form, std::move(values), std::move(*prepared.operation), m_line});
        return std::nullopt;
    }

private:
    // A '#' ends the line wherever a name, key or bare value may stand; value() doesn't use this
    // test within quotes, where '#' is ordinary text.
    bool atEnd() const { return m_at >= m_text.size() || m_text[m_at] == '#'; }
    void skipBlanks()
    {
        while (m_at < m_text.size() && isBlank(m_text[m_at]))
            ++m_at;
    }
    /// Up to a blank, a comment or @p stop.
    std::string word(char stop = '\0')
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && !isBlank(m_text[m_at]) && m_text[m_at] != '#' &&
               m_text[m_at] != stop)
            ++m_at;
        return std::string(m_text.substr(start, m_at - start));
    }
    /// A bare word, or a quoted text; nothing when the quote is not closed.
    std::optional<std::string> value()
    {
        if (m_at >= m_text.size() || m_text[m_at] != '"')
            return word();
        std::string text;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            const char c = m_text[m_at];
            if (c == '"') {
                ++m_at;
                return text;
            }
            // A backslash is dropped only before a quote or another backslash; before anything
            // else it stays, so \n in quotes yields a backslash and an n.
            if (c == '\\' && m_at + 1 < m_text.size() &&
                (m_text[m_at + 1] == '"' || m_text[m_at + 1] == '\\'))
                ++m_at;
            text += m_text[m_at];
        }
        return std::nullopt;
    }
    RecipeError error(std::size_t at, std::string message) const
    {
        // Offsets count from 0 and columns from 1: an error at offset 4 is reported in column 5.
        return {m_line, static_cast<int>(at) + 1, std::move(message)};
    }

    std::string_view m_text;
    int m_line;
    std::size_t m_at = 0;
};

} // namespace

std::optional<std::string> readRecipeText(const std::string& path)
{
    const std::unique_ptr<ByteSource> source = openSheetFile(path);
    if (!source)
        return std::nullopt;
    return readToEnd(*source);
}

// Cuts the text into lines and gives each to a LineReader. On an error, the steps of the lines
// before it remain in the result, so a caller must look at error before using steps.
ParsedRecipe parseRecipe(std::string_view text)
{
    ParsedRecipe parsed;
    // Removing the byte order mark keeps it out of the first operation's name and out of the first
    // line's columns.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    int line = 1;
    // With <=, empty text still counts as one line, and "a\n" as two, the second empty. The last
    // line's end is text.size(), so start then passes it and the loop stops.
    for (std::size_t start = 0; start <= text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view content = text.substr(start, end - start);
        // Lines ending in CR LF read like those ending in LF; otherwise the CR would stick to the
        // last bare value.
        if (!content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        // Checked before parsing and over the whole line, comments included, so the parts of it
        // quoted in error messages are UTF-8.
        if (const std::size_t bad = invalidUtf8At(content); bad != std::string_view::npos) {
            parsed.error = RecipeError{line, static_cast<int>(bad) + 1,
                                       "texte qui n'est pas de "
                                       "l'UTF-8"};
            return parsed;
        }
        if (std::optional<RecipeError> error = LineReader(content, line).read(parsed.steps)) {
            parsed.error = std::move(error);
            return parsed;
        }
        start = end + 1;
    }
    return parsed;
}

// Works on a Pattern built from the cells, leaving the caller's table untouched. Order matters:
// each operation acts on what the earlier ones left.
StepTable applyRecipe(const StepTable& cells, const std::vector<RecipeStep>& steps)
{
    Pattern pattern(cells);
    for (const RecipeStep& step : steps)
        step.operation.apply(pattern);
    return pattern.cells();
}

std::string recipeLine(const OperationForm& form, const FormValues& values)
{
    std::string line = form.name;
    for (std::size_t i = 0; i < form.fields.size() && i < values.size(); ++i) {
        // An empty value is left out because LineReader refuses one; read back, the field takes
        // its form's initial value.
        if (values[i].empty())
            continue;
        line += ' ';
        line += form.fields[i].key;
        line += '=';
        // Outside quotes, a blank would end the value, '#' would start a comment and a leading
        // quote would open a quoted text. Text fields are quoted even when they hold none of
        // these.
        const bool quoted = form.fields[i].kind == FieldKind::Text ||
                            values[i].find_first_of(" \t#\"") != std::string::npos;
        if (!quoted) {
            line += values[i];
            continue;
        }
        line += '"';
        // Mirrors the unescaping in value(): a"b is written "a\"b" and reads back as a"b.
        for (const char c : values[i]) {
            if (c == '"' || c == '\\')
                line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

} // namespace vellaro

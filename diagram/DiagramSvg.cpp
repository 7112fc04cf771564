// SPDX-License-Identifier: MIT
#include "DiagramSvg.h"

#include "Diagram.h"
#include "Palette.h"

#include <algorithm>
#include <charconv>

namespace vellaro {

namespace {

// The printable area of an A4 sheet with a 10 mm margin.
constexpr double kPrintWidthMm = 190;
constexpr double kPrintHeightMm = 277;

// These names must match the selectors in the style sheet that diagramSvg() writes. "lane" has no
// rule of its own there and takes the general one for text.
const char* className(DiagramStyle style)
{
    switch (style) {
    case DiagramStyle::Signal:
        return "signal";
    case DiagramStyle::Hold:
        return "hold";
    case DiagramStyle::HeldSteps:
        return "held";
    case DiagramStyle::FindingMark:
        return "finding";
    case DiagramStyle::Grid:
        return "grid";
    case DiagramStyle::PageTitle:
        return "page";
    case DiagramStyle::LaneName:
        return "lane";
    case DiagramStyle::StepNumber:
        return "step";
    }
    return "signal";
}

// The results are SVG's own keywords for text-anchor, so they can't be renamed freely.
const char* anchorName(TextAnchor anchor)
{
    switch (anchor) {
    case TextAnchor::Start:
        return "start";
    case TextAnchor::Middle:
        return "middle";
    case TextAnchor::End:
        return "end";
    }
    return "start";
}

void appendNumber(std::string& out, double value)
{
    // Locale-free and fast: the diagram has tens of thousands of coordinates.
    char text[32];
    // Six significant digits without trailing zeros: 40 is written "40" and 273.2584 becomes
    // "273.258". The longest such text fits well within the buffer, so the result's error code
    // isn't looked at.
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6).ptr;
    out.append(text, end);
}

/// The character XML may hold that the UTF-8 at text[i] encodes, and its length;
/// a length of 0 for anything else: a byte that starts no shortest form, a
/// surrogate, a code past U+10FFFF, a non-character, a control character.
std::size_t xmlCharacterLength(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // Of the codes below 0x20, XML 1.0 allows only the tab, the line feed and the carriage return.
    if (lead < 0x80)
        return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    std::size_t length = 0;
    char32_t code = 0;
    char32_t shortest = 0; // the least code that needs this many bytes
    // The lead byte's high bits give the length and its low bits start the code. Bytes 0x80 to
    // 0xBF only continue a character, and 0xF8 and above start none, so both end in the last
    // branch.
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
        shortest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        shortest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
        code = lead & 0x07u;
        shortest = 0x10000;
    } else {
        return 0;
    }
    // A character cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each following byte adds six bits: for C3 A9, 0x03 shifted by six and joined with 0x29
        // gives 0xE9, which is at least 0x80 and so is accepted with length 2.
        code = code << 6 | (byte(i + k) & 0x3Fu);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The mask catches the last two codes of every plane, such as U+FFFE, U+FFFF and U+1FFFE.
    const bool nonCharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
    // The lower bound refuses longer spellings of a short code: C0 AF decodes to 0x2F, below the
    // 0x80 that two bytes must reach.
    if (code < shortest || code > 0x10FFFF || surrogate || nonCharacter)
        return 0;
    return length;
}

// File names are bytes; one that is not UTF-8 must not make the document unreadable.
void appendEscaped(std::string& out, const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t length = xmlCharacterLength(text, i);
        // Only one byte is given up at a time and reading resumes at the next. E2 82 followed by
        // '<' gives two replacement characters, and the '<' is still escaped.
        if (length == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
            continue;
        }
        if (length > 1) {
            out.append(text, i, length);
            // The loop's own increment accounts for the last byte.
            i += length - 1;
            continue;
        }
        const char c = text[i];
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

// CSS's short form where it exists, as hand-written style sheets have it.
std::string cssColour(Colour colour)
{
    std::string hex = hexColour(colour);
    // The short form exists only when both digits of each channel are equal: "#336699" becomes
    // "#369", while "#336690" stays whole. The indexes rely on a '#' and six digits.
    if (hex[1] == hex[2] && hex[3] == hex[4] && hex[5] == hex[6])
        return {'#', hex[1], hex[3], hex[5]};
    return hex;
}

// The leading space parts the attribute from what stands before it, so callers add none. The name
// is written as given, without escaping.
void appendAttribute(std::string& out, const char* name, double value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendNumber(out, value);
    out += '"';
}

} // namespace

std::string diagramSvg(const Diagram& diagram, const std::string& title)
{
    // The smaller ratio makes the drawing fit both ways without distortion. Sixteen pages measure
    // 1068 by 1536 units, so the width decides: 190 mm by about 273 mm. Width and height must not
    // be zero, which holds for what buildDiagram() returns.
    const double scale = std::min(kPrintWidthMm / diagram.width, kPrintHeightMm / diagram.height);
    std::string out;
    out.reserve(256 * 1024);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    appendNumber(out, diagram.width * scale);
    out += "mm\" height=\"";
    appendNumber(out, diagram.height * scale);
    // The viewBox maps diagram units onto the size in millimetres, so every coordinate below is
    // written unscaled.
    out += "mm\" viewBox=\"0 0 ";
    appendNumber(out, diagram.width);
    out += ' ';
    appendNumber(out, diagram.height);
    out += "\">\n<title>";
    appendEscaped(out, title);
    out += "</title>\n"
           "<style>\n"
           "text { font-family: sans-serif; font-size: ";
    appendNumber(out, diagram::kTextSize);
    // Line widths suit the printed page; the colours are everyone's.
    out += "px; fill: " + cssColour(palette::kText) +
           "; }\n"
           ".page { font-weight: bold; }\n"
           ".step { fill: " +
           cssColour(palette::kStepNumber) +
           "; }\n"
           ".signal { fill: none; stroke: " +
           cssColour(palette::kSignal) +
           "; stroke-width: 0.8; }\n"
           ".hold { fill: none; stroke: " +
           cssColour(palette::kHold) +
           "; stroke-width: 0.8; }\n"
           ".grid { fill: none; stroke: " +
           cssColour(palette::kGrid) +
           "; stroke-width: 0.4; }\n"
           ".held { fill: " +
           cssColour(palette::kHeldSteps) +
           "; }\n"
           ".finding { fill: " +
           cssColour(palette::kFindingMark) + "; fill-opacity: ";
    // The opacity is a property of its own because cssColour() writes only the three colour
    // channels.
    appendNumber(out, palette::kFindingMark.opacity);
    // SVG paints in document order, so the background must come before every other shape, and the
    // three loops below follow the painting order of Diagram.
    out += "; }\n"
           "</style>\n"
           "<rect width=\"100%\" height=\"100%\" fill=\"" +
           cssColour(palette::kBackground) + "\"/>\n";
    for (const DiagramRect& rect : diagram.rects) {
        out += "<rect class=\"";
        out += className(rect.style);
        out += '"';
        appendAttribute(out, "x", rect.x);
        appendAttribute(out, "y", rect.y);
        appendAttribute(out, "width", rect.width);
        appendAttribute(out, "height", rect.height);
        out += "/>\n";
    }
    for (const DiagramPolyline& line : diagram.lines) {
        out += "<polyline class=\"";
        out += className(line.style);
        out += "\" points=\"";
        for (std::size_t i = 0; i < line.points.size(); ++i) {
            // Spaces go between points only, and a comma joins the x and y of each.
            if (i > 0)
                out += ' ';
            appendNumber(out, line.points[i].x);
            out += ',';
            appendNumber(out, line.points[i].y);
        }
        out += "\"/>\n";
    }
    for (const DiagramText& text : diagram.texts) {
        out += "<text class=\"";
        out += className(text.style);
        out += "\" text-anchor=\"";
        out += anchorName(text.anchor);
        out += '"';
        appendAttribute(out, "x", text.x);
        // (x, y) is the text's vertical centre; SVG places the baseline.
        appendAttribute(out, "y", text.y + diagram::kTextSize * 0.35);
        out += '>';
        // Texts may hold any bytes, so they pass through the escaping, unlike the class and anchor
        // names, which are fixed words.
        appendEscaped(out, text.text);
        out += "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

} // namespace vellaro

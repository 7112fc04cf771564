#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The glossary's rules (conversion/Words.h), which no compiler checks.

In the string literals of the product's code, comments left out:
  - a word for people is never spelt on its own outside the glossary: the hold
    marker "maintien" ("maintiens"), a step "pas" ("Pas"), the unit "µs", a page
    before its number ("Page ", "page "); "us" alone only in the VCD's code
    (formats/Vcd*), where it is the timescale's unit that other tools read;
  - a French text puts a space before a colon (" : "). A word glued to its
    colon is allowed only where it has always been so: the compilers' form of
    the console ("vellaro-convert: ", "note: ", "warning: ", its description
    "FEUILLE:LIGNE:COLONNE: "), the main window's two designed labels
    ("Transformation du fichier:"), the trace's "ligne: " records, and the
    properties of style sheets.
Prints each literal that breaks a rule and exits 1; exits 0 when none does.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PRODUCT_FOLDERS = ["about", "app", "cli", "conversion", "diagram", "findings", "formats",
                   "imagecheck", "pattern", "resources", "settings", "win32", "window"]
GLOSSARY = {"conversion/Words.h", "conversion/Words.cpp"}

# A string literal, a character literal (which may hold a quote) or a comment to the line's end.
TOKEN = re.compile(r'"((?:[^"\\\n]|\\.)*)"|\'(?:[^\'\\\n]|\\.)*\'|//.*$')
COMMENT_LINE = re.compile(r"^\s*(/\*|\*)")
# Escapes and printf conversions are no words: "\nligne: " is "ligne: " after a line feed.
NOT_WORDS = re.compile(r"\\.|%[-+ #0-9.]*[a-zA-Z]+")
# A literal that is one word for people and nothing else but spacing and commas.
SPACING = r"(?:[ ,]|\\t)*"
WORD_ALONE = re.compile("^" + SPACING + r"(maintiens?|[Pp]as|µs|Page|Page |page )" + SPACING + "$")
US_ALONE = re.compile("^" + SPACING + "us" + SPACING + "$")
VCD_CODE = re.compile(r"^formats/Vcd[A-Za-z]*\.cpp$")
# A word glued to its colon, then a space or the literal's end.
GLUED_COLON = re.compile(r"([^\W\d_][\w-]*|»|\)):(?= |$)")

CONSOLE_FORMS = {"vellaro-convert", "note", "warning", "COLONNE"}
KEPT_TEXTS = {"conversion/Messages.h": {"fichier"}, "conversion/DebugTrace.cpp": {"ligne"}}
STYLE_PROPERTIES = {
    "background", "background-color", "border", "border-color", "border-top", "color",
    "fill", "fill-opacity", "font-family", "font-size", "font-weight", "margin-right",
    "padding", "spacing", "stroke", "stroke-width", "width",
}


def literals(path):
    """Each string literal of @p path outside comments, with its line number."""
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        if COMMENT_LINE.match(line):
            continue
        for token in TOKEN.finditer(line):
            if token.group(0).startswith("//"):
                break
            if token.group(1) is not None:
                yield number, token.group(1)


def glued_colon_allowed(name, word):
    return (word in CONSOLE_FORMS or word in STYLE_PROPERTIES
            or word in KEPT_TEXTS.get(name, set()))


def breaks(name, literal):
    """What @p literal of file @p name breaks, or None."""
    if name not in GLOSSARY and WORD_ALONE.match(literal):
        return "a word for people spelt outside the glossary (conversion/Words.h)"
    if US_ALONE.match(literal) and not VCD_CODE.match(name):
        return '"us" outside the VCD\'s code: people read "µs" (conversion/Words.h)'
    for match in GLUED_COLON.finditer(NOT_WORDS.sub(" ", literal)):
        if not glued_colon_allowed(name, match.group(1)):
            return 'a colon without the space before it: French writes " : "'
    return None


def main():
    broken = False
    for folder in PRODUCT_FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h", ".rc"):
                continue
            name = path.relative_to(ROOT).as_posix()
            for number, literal in literals(path):
                why = breaks(name, literal)
                if why:
                    print(f'{name}:{number}: "{literal}": {why}')
                    broken = True
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks a manual page against its program's --help, so that the two cannot
drift: the same options in the synopsis as in the usage lines, and the same
option items (each option with its argument word, in the same order) in
OPTIONS as in the help. The synopsis may also show options the usage lines
leave to the items (--help, --version).

Usage: manual_matches_help.py PAGE.1[.gz] PROGRAM
"""
import gzip
import re
import subprocess
import sys

OPTION_WORD = re.compile(r"(?<![\w-])--?[a-z][a-z-]*")
# "  --step-time DURÉE    la durée…", "  -h, --help           affiche…"
HELP_ITEM = re.compile(r"^  (-\S+(?:, -\S+)*(?: [A-ZÀ-Ý]+)?)(?:  |$)")


def roff_text(line):
    """A roff line as it reads: the macro, fonts, quotes and escapes gone. The
    alternating macros (.BR, .IR…) join their arguments without a space."""
    macro = re.match(r"^\.([A-Z]{1,2})\b ?", line)
    line = line[macro.end():] if macro else line
    line = line.replace("\\-", "-").replace("\\ ", "\0")
    line = re.sub(r"\\f[BIRP]", "", line)
    words = [a or b for a, b in re.findall(r'"([^"]*)"|(\S+)', line)]
    joiner = "" if macro and len(macro.group(1)) == 2 else " "
    return re.sub(r"\s+", " ", joiner.join(words).replace("\0", " ")).strip()


def manual_sections(text):
    sections, name = {}, None
    for line in text.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


def manual_items(lines):
    """The tag of every .TP item: the line after it."""
    return [roff_text(tag) for first, tag in zip(lines, lines[1:]) if first.strip() == ".TP"]


def help_parts(text):
    """The usage lines (up to the first blank line or option item) and the
    option items."""
    lines = text.splitlines()
    end = next((i for i, line in enumerate(lines) if not line.strip() or HELP_ITEM.match(line)),
               len(lines))
    items = [m.group(1) for m in map(HELP_ITEM.match, lines[end:]) if m]
    return "\n".join(lines[:end]), items


def main(page, program):
    opener = gzip.open if page.endswith(".gz") else open
    with opener(page, "rt", encoding="utf-8") as f:
        sections = manual_sections(f.read())
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True,
                               text=True, encoding="utf-8").stdout
    usage, help_items = help_parts(help_text)

    problems = []
    synopsis = {w for line in sections.get("SYNOPSIS", []) for w in OPTION_WORD.findall(roff_text(line))}
    in_usage = set(OPTION_WORD.findall(usage))
    for word in sorted(in_usage - synopsis):
        problems.append(f"{word} is in the usage lines of --help but not in the synopsis")
    described = {w for item in help_items for w in OPTION_WORD.findall(item)}
    for word in sorted(synopsis - in_usage - described):
        problems.append(f"{word} is in the synopsis but not in --help")

    man_items = manual_items(sections.get("OPTIONS", []))
    for item in help_items:
        if item not in man_items:
            problems.append(f"--help describes '{item}', OPTIONS does not")
    for item in man_items:
        if item not in help_items:
            problems.append(f"OPTIONS describes '{item}', --help does not")
    if not problems and man_items != help_items:
        problems.append("OPTIONS lists the options in another order than --help:\n  "
                        + "\n  ".join(man_items))

    for problem in problems:
        print(f"{page}: {problem}")
    if not problems:
        print(f"ok: {page} has the {len(help_items)} options of {program} --help")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))

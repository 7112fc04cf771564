#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""An independent model of one conversion, written from the rules alone.

It produces the expected image and trace of every sheet in sheets/ into
expected/, so the C++ job is checked against a second reading of the rules
rather than against itself. Run it again only when a rule or a sheet changes:
    python3 tests/data/reference_model.py
"""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
WHITE = b" \t\n\v\f\r"


def reads_of(raw: bytes):
    text = raw.split(b"\x1a", 1)[0].replace(b"\r", b"")
    out, i = [], 0
    while i < len(text):
        lf = text.find(b"\n", i)
        end = len(text) if lf < 0 else lf + 1
        end = min(end, i + 255)
        out.append(text[i:end])
        i = end
    return out


def field_value(s: bytes, pos: int) -> int:
    if pos < len(s) and s[pos] == ord("*"):
        return 255
    while pos < len(s) and s[pos] in WHITE:
        pos += 1
    sign = 1
    if pos < len(s) and s[pos] in b"+-":
        sign = -1 if s[pos] == ord("-") else 1
        pos += 1
    value = 0
    while pos < len(s) and 48 <= s[pos] <= 57:
        value = value * 10 + s[pos] - 48
        pos += 1
    return (sign * value) & 0xFF


def cible(page: int, step: int) -> int:
    order = [("s", 2), ("s", 1), ("s", 0), ("s", 6), ("s", 5), ("s", 7), ("s", 4), ("s", 3),
             ("p", 3), ("p", 2), ("p", 0), ("p", 1)]
    address = 0
    for bit, (src, index) in enumerate(order):
        value = step if src == "s" else page
        address |= ((value >> index) & 1) << bit
    return address


def convert(raw):
    """raw is None for a sheet that cannot be opened."""
    data = [[0] * 256 for _ in range(16)]
    trace = []
    if raw is not None:
        for n, read in enumerate(reads_of(raw), start=1):
            if n > 257:
                break
            if n < 2:
                continue
            row = n - 2
            s = read.split(b"\0", 1)[0]
            trace.append(b"\nligne: %d = %s\n" % (n, s))
            cursor = 0
            for k in range(16):
                v = field_value(s, cursor)
                data[k][row] = v
                trace.append(b"data[%d][%d] = %d, " % (k, row, v))
                tab = s.find(b"\t", cursor)
                if tab < 0:
                    break
                cursor = tab + 1
    image = bytearray(4096)
    for page in range(16):
        trace.append(b"\npage = %d" % page)
        for step in range(256):
            v = data[page][step]
            if v != 255:
                byte = v & 0x7F
            else:
                byte = (data[page][step - 1] if step > 0 else 0) | 0x80
            address = cible(page, step)
            image[address] = byte
            trace.append(b"\ndataprog[%d] = %d" % (address, byte))
    for step in range(256):
        trace.append(b"\ncible(%d) -> %d" % (step, cible(0, step)))
    return bytes(image), b"".join(trace).replace(b"\n", b"\r\n")


def main():
    for sheet in sorted((HERE / "sheets").iterdir()):
        image, trace = convert(sheet.read_bytes())
        (HERE / "expected" / (sheet.name + ".BIN")).write_bytes(image)
        (HERE / "expected" / (sheet.name + ".debug.txt")).write_bytes(trace)
    image, trace = convert(None)
    (HERE / "expected" / "missing-sheet.debug.txt").write_bytes(trace)


if __name__ == "__main__":
    main()

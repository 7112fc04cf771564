#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the fixture sheets in sheets/ (each one shows one rule of the reader)."""
import pathlib
import random

SHEETS = pathlib.Path(__file__).resolve().parent / "sheets"
T = "\t"


def row(values):
    return T.join(str(v) for v in values)


def write(name, content: bytes):
    (SHEETS / name).write_bytes(content)


def main():
    SHEETS.mkdir(exist_ok=True)
    rnd = random.Random(20261218)
    write("fields.txt", "\r\n".join([
        "Pas\tP0\tP1\tP2",
        "12\t*\t3",                       # the reader's example line
        "1\t\t3",                         # empty field takes the next number
        "\t*\t4",                         # leading empty field before a star
        row(range(1, 21)),                # 20 fields: only 16 stored
        "*7\t -1\t256\t300\t+5\t5x\tabc\t *\t128\t200\t*\t*",
        "99999999999999999999999\t-99999999999999999999999\t- 5\t+\t-\t\v7",
        "5\t",                            # tab before the line end
        "200\t200\t200",
        "*\t*\t*\t*",                     # holds after 200 and after a hold
    ]).encode() + b"\r\n")
    write("hold-step0.txt", b"h\n" + ("\t".join(["*"] * 16)).encode() + b"\n*\t9\n")
    write("lines257.txt", ("header\n" + "".join(
        row(rnd.randrange(-300, 600) if rnd.random() > 0.1 else "*" for _ in range(16)) + "\n"
        for _ in range(256))).encode())
    write("lines300.txt", ("header\n" + "".join(
        row((i * 7 + k) % 256 for k in range(16)) + "\n" for i in range(299))).encode())
    write("header-only.txt", b"Pas\tPage 0\tPage 1\n")
    write("empty.txt", b"")
    write("text-rules.txt",
          b"head\r\n1\t2\r\r\n3\r4\t5\n6\t7\x1a8\t9\nnever\n")
    long_line = ("1\t" * 150).encode()  # 300 characters
    write("long-line.txt", b"h\n" + long_line + b"\n" + b"7\x008\t9\n" + b"\t\t\t42")
    write("noext", b"h\n17\t34\n")
    write("my.seq.txt", b"h\n1\t2\t3\n")


if __name__ == "__main__":
    main()

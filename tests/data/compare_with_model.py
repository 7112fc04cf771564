#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Converts random sheets with vellaro-convert and compares image and trace
with the independent model, byte for byte. ctest runs it with a fixed seed
(conversion.model_comparison); by hand, with other seeds and counts:
    python3 tests/data/compare_with_model.py build/cli/vellaro-convert [seed] [count]
Sheets that differ are kept in the current folder as mismatch-N.txt."""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference_model  # noqa: E402

PIECES = [b"\t", b"\n", b"\r", b"*", b" ", b"-", b"+", b"0", b"1", b"5", b"9", b"a", b"\x1a",
          b"\0", b"\v", b"\xe9", b"255", b"256", b"12345678901234567890"]


def random_sheet(rnd):
    if rnd.random() < 0.3:
        return b"".join(rnd.choice(PIECES) for _ in range(rnd.randrange(0, 3000)))
    lines = [b"header"]
    for _ in range(rnd.randrange(0, 320)):
        fields = [rnd.choice([b"*", str(rnd.randrange(-1000, 1000)).encode(), b"", b" 7", b"*3"])
                  for _ in range(rnd.randrange(0, 20))]
        lines.append(b"\t".join(fields))
    sheet = rnd.choice([b"\n", b"\r\n"]).join(lines)
    if rnd.random() < 0.2:
        sheet += b"\x1a" + b"1\t2\n" * 5
    return sheet


def main():
    converter = os.path.abspath(sys.argv[1])
    rnd = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    mismatches = 0
    with tempfile.TemporaryDirectory() as work:
        for i in range(count):
            sheet = random_sheet(rnd)
            with open(os.path.join(work, "s.txt"), "wb") as out:
                out.write(sheet)
            subprocess.run([converter, "s.txt"], cwd=work, check=True)
            image, trace = reference_model.convert(sheet)
            with open(os.path.join(work, "s.BIN"), "rb") as f1, \
                    open(os.path.join(work, "debug.txt"), "rb") as f2:
                if f1.read() != image or f2.read() != trace:
                    mismatches += 1
                    with open("mismatch-%d.txt" % i, "wb") as keep:
                        keep.write(sheet)
    print("%d sheets, %d mismatches" % (count, mismatches))
    sys.exit(1 if mismatches else 0)


if __name__ == "__main__":
    main()

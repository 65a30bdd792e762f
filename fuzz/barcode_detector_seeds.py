#!/usr/bin/env python3
"""Writes seed pages for the barcode reader's fuzz target into a folder: small symbols of
every symbology drawn from zint's module dumps, whole and damaged, in the target's input
format (width, height, stride byte, pixels)."""
import subprocess
import sys
from pathlib import Path

SYMBOLS = [
    ("code128", ["-b", "CODE128", "-d", "SEP-0001"], 2, 24),
    ("code39", ["-b", "CODE39", "-d", "AB-12"], 2, 24),
    ("qr", ["-b", "QRCODE", "-d", "fuzz"], 2, 0),
    ("qr_v7", ["-b", "QRCODE", "--vers=7", "-d", "fuzz seven"], 2, 0),
    ("pdf417", ["-b", "PDF417", "--cols=2", "-d", "fuzz"], 1, 3),
]


def modules(arguments):
    out = subprocess.run(["zint", "--dump"] + arguments, capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        bits = "".join(format(int(c, 16), "04b") for c in line if c in "0123456789ABCDEF")
        if bits:
            rows.append(bits)
    width = max(r.rstrip("0").__len__() for r in rows)
    return [r[:width].ljust(width, "0") for r in rows]


def page(rows, scale, row_height, quiet=8):
    """Pixels of the symbol with a quiet zone; row_height 0 = square modules."""
    height_per_row = row_height * scale if row_height else scale
    width = (len(rows[0]) + 2 * quiet) * scale
    lines = []
    for _ in range(quiet * scale):
        lines.append(bytes([255]) * width)
    for r in rows:
        line = bytes([255]) * (quiet * scale)
        line += b"".join((bytes([20]) if bit == "1" else bytes([235])) * scale for bit in r)
        line += bytes([255]) * (quiet * scale)
        lines.extend([line] * height_per_row)
    for _ in range(quiet * scale):
        lines.append(bytes([255]) * width)
    return width, lines


def write(path, width, lines):
    height = len(lines)
    header = bytes([(width - 1) >> 8, (width - 1) & 255, (height - 1) >> 8, (height - 1) & 255, 16])
    path.write_bytes(header + b"".join(lines))


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, arguments, scale, row_height in SYMBOLS:
        width, lines = page(modules(arguments), scale, row_height)
        if width > 1024 or len(lines) > 1024:
            continue
        write(folder / f"{name}.page", width, lines)
        damaged = [bytearray(line) for line in lines]
        middle = len(damaged) // 2
        for x in range(width // 3, width // 3 + 3 * scale):
            for y in range(middle - 2, middle + 2):
                damaged[y][x] = 255 - damaged[y][x]
        write(folder / f"{name}_damaged.page", width, [bytes(line) for line in damaged])


if __name__ == "__main__":
    main()

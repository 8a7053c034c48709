"""Checks a receipt picture: a PNG of the expected width, taller than a few
lines, with dark pixels on the paper, which runs from column FROM to TO.
Usage: demo_png_check.py FILE WIDTH FROM TO"""
import struct
import sys
import zlib


def rows(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    at, idat, header, palette = 8, b"", None, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour = header[:4]
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bits = depth * channels
    stride, step = (width * bits + 7) // 8, max(1, bits // 8)
    raw, previous, out = zlib.decompress(idat), bytearray(stride), []
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - step] if i >= step else 0
            b, c = previous[i], previous[i - step] if i >= step else 0
            p = a + b - c
            pred = [0, a, b, (a + b) // 2,
                    a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c)
                    else b if abs(p - b) <= abs(p - c) else c][kind]
            row[i] = (row[i] + pred) & 0xFF
        out.append(row)
        previous = row
    if colour == 3:  # palette indices to RGB
        out = [bytearray(b"".join(palette[i * 3:i * 3 + 3] for i in row)) for row in out]
        colour = 2
    return width, height, depth, colour, out


def main():
    path, expected, first, last = sys.argv[1], *map(int, sys.argv[2:5])
    width, height, depth, colour, picture = rows(path)
    if width != expected or height < 50:
        sys.exit(f"{path}: {width}x{height}, expected {expected} wide and at least 50 high")
    if depth != 8:
        sys.exit(f"{path}: colour type {colour}, depth {depth}: not read here")
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    colours = min(channels, 3)
    dark = sum(1 for row in picture for x in range(first, last)
               if max(row[x * channels:x * channels + colours]) < 64)
    if dark < 100:
        sys.exit(f"{path}: {dark} dark pixels on the paper")


main()

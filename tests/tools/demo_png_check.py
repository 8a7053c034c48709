"""Checks a receipt picture: a PNG of the expected width, taller than a few
lines, with dark pixels on it. Usage: demo_png_check.py FILE WIDTH"""
import struct
import sys
import zlib


def rows(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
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
    return width, height, depth, colour, out


def main():
    path, expected = sys.argv[1], int(sys.argv[2])
    width, height, depth, colour, picture = rows(path)
    if width != expected or height < 50:
        sys.exit(f"{path}: {width}x{height}, expected {expected} wide and at least 50 high")
    if colour == 3 or depth < 8:
        ink = any(any(b != 0xFF for b in row) for row in picture)  # palette or bit images
    else:
        ink = any(b < 128 for row in picture for b in row)
    if not ink:
        sys.exit(f"{path}: no ink")


main()

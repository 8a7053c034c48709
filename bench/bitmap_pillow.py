"""Pillow doing the caller's side of an image print in-process, for the ratio
beside the library: open the 24-bit BMP, weigh its bytes 77/151/28 (blue,
green, red) and threshold at 128, save the one-bit BMP, and cut the inverted
rows into GS v 0 blocks of at most 2303 rows."""
import statistics
import sys
import time

from PIL import Image

INVERT = bytes(255 - b for b in range(256))
THRESHOLD = [255 if v >= 128 else 0 for v in range(256)]


def print_once(path):
    picture = Image.open(path)
    picture.load()
    grey = picture.convert("L", (28 / 256, 151 / 256, 77 / 256, 0))
    mono = grey.point(THRESHOLD, "1")
    mono.save("monochrome_pillow.bmp")
    rows = mono.tobytes().translate(INVERT)
    r = (mono.width + 7) // 8
    blocks = []
    for first in range(0, mono.height + 1, 2303):
        count = min(2303, mono.height - first)
        head = bytes((0x1D, 0x76, 0x30, 0, r & 255, r >> 8, count & 255, count >> 8))
        blocks.append(head + rows[first * r:(first + count) * r])
    return blocks


def median_ms(path, seconds):
    times = []
    end = time.perf_counter() + seconds
    while len(times) < 5 or (time.perf_counter() < end and len(times) < 500):
        start = time.perf_counter()
        print_once(path)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


if __name__ == "__main__":
    seconds = float(sys.argv[1])
    for path in sys.argv[2:]:
        print(f"PILLOW {path} {median_ms(path, seconds):.4f}")

"""Runs the bitmap benchmark of the Linux build (and of the Windows build under
Wine when it is built) beside Pillow doing the same work, measures the peak
memory of one print, and prints the ratios."""
import os
import re
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1]
seconds = sys.argv[2] if len(sys.argv) > 2 else "1"


def results(command):
    text = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    rows = {}
    for line in text.splitlines():
        m = re.match(r"RESULT (\S+) (\S+) (\S+) (\S+) (\S+)", line)
        if m:
            rows[(m[1], m[2])] = tuple(float(v) for v in m.group(3, 4, 5))
    return rows


def peak_kib(command):
    text = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return int(re.search(r"PEAK (-?\d+)", text)[1])


def table(title, rows, pillow):
    print(f"\n{title}")
    print(f"{'size':>10} {'path':>6} {'memcpy':>8} {'reference':>10} {'library':>8} "
          f"{'lib/ref':>8} {'pillow':>8} {'pillow/lib':>10}")
    for (size, path), (floor, reference, library) in rows.items():
        p = pillow.get(size)
        print(f"{size:>10} {path:>6} {floor:8.3f} {reference:10.3f} {library:8.3f} "
              f"{library / reference:8.3f} {p:8.3f} {p / library:10.1f}")


with tempfile.TemporaryDirectory(prefix="kestrune-bitmap-compare-") as work:
    linux = os.path.join(out, "linux", "bitmap_bench")
    subprocess.run([linux, "--make", work], check=True)
    pictures = sorted(f for f in os.listdir(work) if f.startswith("picture_"))
    os.chdir(work)
    text = subprocess.run(["/usr/bin/python3", os.path.join(here, "bitmap_pillow.py"), seconds] + pictures,
                          check=True, capture_output=True, text=True).stdout
    pillow = {}
    for line in text.splitlines():
        _, name, ms = line.split()
        pillow[re.search(r"(\d+x\d+)", name)[1]] = float(ms)
    print("times in ms, medians; reference: the plain C steps; pillow: Pillow in-process")
    table("Linux (x86-64)", results([linux, seconds]), pillow)
    windows = os.path.join(out, "windows", "bitmap_bench.exe")
    if os.path.exists(windows):
        table("Windows 32-bit under Wine", results(["wine", windows, seconds]), pillow)
    print("\npeak memory of one print (Linux), beside the 24-bit picture")
    for picture in pictures:
        grown = peak_kib([linux, "--once", picture])
        size = os.path.getsize(picture) / 1024
        print(f"{picture:>22}: peak grew {grown:6d} KiB, {grown / size:.2f}x the {size:.0f} KiB picture")

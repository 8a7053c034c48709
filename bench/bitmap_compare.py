"""Runs the bitmap benchmark of the Linux build (and of the Windows build under
Wine when it is built) beside Pillow doing the same work, measures the peak
memory of one print, and prints the ratios the print is judged by: the worst
pixel offset at most 0.25 x the plain C reference and at most 1.5 x reading
the file, PrintBitmapFile at most 0.4 x the reference and at least 8 x faster
than Pillow. Exits non-zero while a goal is missed on Linux."""
import os
import re
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1]
seconds = sys.argv[2] if len(sys.argv) > 2 else "1"
REFERENCE_GOAL, READ_GOAL, CALL_GOAL, PILLOW_GOAL = 0.25, 1.5, 0.4, 8.0


def results(command):
    text = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    loops, placed, calls = {}, {}, {}
    for line in text.splitlines():
        m = re.match(r"RESULT (\S+) (\S+) (\S+) (\S+) (\S+)", line)
        if m:
            loops[(m[1], m[2])] = tuple(float(v) for v in m.group(3, 4, 5))
        m = re.match(r"PLACED (\S+) (\S+) (\S+) (\S+)", line)
        if m:
            placed[m[1]] = (float(m[2]), int(m[3]), float(m[4]))
        m = re.match(r"CALL (\S+) (\S+) (\S+)", line)
        if m:
            calls[m[1]] = (float(m[2]), int(m[3]))
    return loops, placed, calls


def peak_kib(command):
    text = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return int(re.search(r"PEAK (-?\d+)", text)[1])


def table(title, measured, pillow):
    loops, placed, calls = measured
    print(f"\n{title}")
    print(f"{'size':>10} {'loop':>6} {'read':>8} {'reference':>10} {'library':>8} "
          f"{'lib/ref':>8} {'lib/read':>9} {'pillow':>8} {'pillow/lib':>10}")
    reference = {}
    read = {}
    for (size, path), (floor, ref, library) in loops.items():
        reference[size], read[size] = ref, floor
        p = pillow.get(size)
        print(f"{size:>10} {path:>6} {floor:8.3f} {ref:10.3f} {library:8.3f} "
              f"{library / ref:8.3f} {library / floor:9.2f} {p:8.3f} {p / library:10.1f}")
    print(f"{'size':>10} {'worst placement':>22} {'worst/ref':>10} {'worst/read':>11} "
          f"{'PrintBitmapFile':>16} {'call/ref':>9} {'pillow/call':>12} {'faults':>7}  goals")
    met = True
    for size, (worst, offset, quotient) in placed.items():
        call, faults = calls[size]
        ok = (worst <= REFERENCE_GOAL * reference[size] and worst <= READ_GOAL * read[size]
              and call <= CALL_GOAL * reference[size] and pillow[size] >= PILLOW_GOAL * call)
        met = met and ok
        print(f"{size:>10} {worst:8.3f} ms at {offset:4d} ({quotient:4.2f}) "
              f"{worst / reference[size]:10.3f} {worst / read[size]:11.2f} {call:13.3f} ms "
              f"{call / reference[size]:9.3f} {pillow[size] / call:12.1f} {faults:7d}  "
              f"{'met' if ok else 'MISSED'}")
    return met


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
    print("times in ms, medians; read: the whole file read at once into memory placed for it;"
          "\nreference: the plain C steps; pillow: Pillow in-process; worst placement: the pixels"
          "\nat the worst offset of the sweep (in parentheses its time over the pixels at 54);"
          "\nfaults: page faults of one PrintBitmapFile")
    met = table("Linux (x86-64)", results([linux, seconds]), pillow)
    windows = os.path.join(out, "windows", "bitmap_bench.exe")
    if os.path.exists(windows):
        table("Windows 32-bit under Wine (goals judged on Linux)",
              results(["wine", windows, seconds]), pillow)
    print("\npeak memory of one print (Linux), beside the 24-bit picture")
    for picture in pictures:
        grown = peak_kib([linux, "--once", picture])
        size = os.path.getsize(picture) / 1024
        print(f"{picture:>22}: peak grew {grown:6d} KiB, {grown / size:.2f}x the {size:.0f} KiB picture")
sys.exit(0 if met else 1)

#!/usr/bin/env python3
"""Receipts made by ESC/POS generators that nobody here wrote (fixtures/,
made by make_receipts.mjs) through the printer's network port and through
kestrune-receipt, checked by measuring: the decoded commands (no data byte of
a known command as text, the texts as the generator was given them, in the
character table it selected, read with Python's codecs), the status answer on
the socket, one receipt per cut; the pictures' ink (each raster and column
picture found whole at its size, pixel for pixel, the centred ones centred
alike), the barcodes and QR codes read back by zbarimg, and the transcript
beside each picture.

usage: generators_test.py KESTRUNE-PRINTERSIM KESTRUNE-RECEIPT"""
import os
import socket
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
failures = []


def fail(why):
    failures.append(why)
    print("FAIL: " + why, file=sys.stderr)


# What each receipt holds, as the generator was asked for it: its text lines
# (as Unicode, in the table of the ESC t before them), the ESC t numbers, the
# raster pictures (width, height), the symbols as zbarimg names them, the
# column pictures, and commands the generator itself sends that no printer
# knows.
RECEIPTS = {
    "rpe_receipt.bin": {
        "texts": ["KESTRUNE MARKET", "Hauptstrasse 1", "Receipt 0042",
                  "Caf\u00e9 cr\u00e8me        3,50 \u20ac", "TOTAL 3,50", " PAID "],
        "codecs": {19: "cp858"},
        "pictures": [(96, 48)],
        "symbols": ["EAN-13:5901234123457", "CODE-128:KESTRUNE-128",
                    "QR-Code:https://example.com/r/0042"],
        "drawer": True,
    },
    "rpe_column_picture.bin": {
        "texts": ["Column picture", "after it"],
        "codecs": {0: "cp437"},
        "column_pictures": [(64, 48)],
    },
    "rpe_code_pages.bin": {
        "texts": ["cp850 \u00d8re \u00a5", "cp852 \u0141\u00f3d\u017a",
                  "cp866 \u041f\u0440\u0438\u0432\u0435\u0442", "1252 Caf\u00e9 \u20ac"],
        "codecs": {2: "cp850", 18: "cp852", 17: "cp866", 16: "cp1252"},
    },
    "ntp_receipt.bin": {
        "texts": ["NODE THERMAL", "\u0141\u00f3d\u017a 12,00", "TOTAL 12,00", "-" * 42],
        "codecs": {18: "cp852"},
        "pictures": [(80, 40)],
        "symbols": ["EAN-8:96385074", "QR-Code:KESTRUNE NODE"],
        "drawer": True,
        "generator_bytes": ["unknown 01"],  # node-thermal-printer's own, after the drawer pulse
    },
}


class PrinterSimulator:
    def __init__(self, program, session):
        self.process = subprocess.Popen([program, "--listen", "0", "--session-dir", session],
                                        stdout=subprocess.PIPE, text=True)
        self.lines = {}
        for line in self.process.stdout:
            if line.strip() == "ready":
                break
            key, _, value = line.strip().partition(" ")
            self.lines[key] = value
        host, port = self.lines["listen"].rsplit(":", 1)
        self.address = (host, int(port))

    def control(self, line):
        with socket.create_connection(("127.0.0.1", int(self.lines["control"])), timeout=10) as s:
            s.sendall(line.encode() + b"\n")
            reply = b""
            while not reply.endswith(b"\n"):
                chunk = s.recv(1 << 20)
                if not chunk:
                    break
                reply += chunk
        return reply.decode().rstrip("\n")

    def print_job(self, data):
        """The job on the network port, then a status request: its answer."""
        with socket.create_connection(self.address, timeout=10) as job:
            job.sendall(data + b"\x10\x04\x02")
            return job.recv(1)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def text_bytes(item):
    """The bytes of a decoded text item: text "..." with \\xNN escapes."""
    body = item[len('text "'):-1]
    out, i = bytearray(), 0
    while i < len(body):
        if body.startswith("\\x", i):
            out.append(int(body[i + 2:i + 4], 16))
            i += 4
        elif body.startswith("\\", i):
            out.append(ord(body[i + 1]))
            i += 2
        else:
            out.append(ord(body[i]))
            i += 1
    return bytes(out)


def check_decoded(name, expected, decoded):
    items = decoded.removeprefix("ok ").split("|")
    codec = "cp437"
    texts = []
    for item in items:
        if item.startswith("table "):
            number = int(item.split()[1])
            if number not in expected["codecs"]:
                fail(f"{name}: ESC t {number} not asked for")
            codec = expected["codecs"].get(number, codec)
        elif item.startswith('text "'):
            texts.append(text_bytes(item).decode(codec))
        elif item.startswith("unknown") and item not in expected.get("generator_bytes", []):
            fail(f"{name}: {item}: a byte the decoder does not know")
    # The generator pads centred lines with spaces of its own.
    if [t.strip() for t in texts if t.strip()] != [t.strip() for t in expected["texts"]]:
        fail(f"{name}: texts {texts}, not {expected['texts']}")
    if expected.get("drawer") and not any(i.startswith("pulse ") for i in items):
        fail(f"{name}: no drawer pulse")
    if "cut full" not in items:
        fail(f"{name}: no cut")


def paper_ink(path):
    """The picture as rows of True where it is black ink, False where it is
    white or grey, and None where the picture's notes mark a command in colour
    (over whatever lies there)."""
    image = Image.open(path).convert("RGB")
    width, height = image.size
    pixels = image.load()

    def kind(r, g, b):
        if max(r, g, b) < 64:
            return True
        return None if max(r, g, b) - min(r, g, b) > 48 else False
    return [[kind(*pixels[x, y]) for x in range(width)] for y in range(height)], width, height


def find_frame(ink, width, height, frame_w, frame_h):
    """The top left corner of make_receipts.mjs's frame picture of that size
    (a 4-dot black frame, a 16-dot black square in the middle, white between)
    where every pixel of it is as drawn; None when there is none."""
    def is_frame(left, top):
        for y in range(frame_h):
            row = ink[top + y]
            for x in range(frame_w):
                border = x < 4 or y < 4 or x >= frame_w - 4 or y >= frame_h - 4
                square = abs(x - frame_w / 2) < 8 and abs(y - frame_h / 2) < 8
                seen = row[left + x]
                if seen is not None and seen != (border or square):
                    return False
        return True
    for top in range(height - frame_h + 1):
        row = ink[top]
        x = 0
        while x < width:
            if row[x] is False:
                x += 1
                continue
            start = x
            while x < width and row[x] is not False:
                x += 1
            # A run that a note's mark begins or ends may be the frame's edge.
            for left in range(start, x - frame_w + 1):
                if is_frame(left, top):
                    return left, top
    return None


def ink_bands(ink):
    """The runs of rows with black ink, top to bottom: (top, bottom, left, right)."""
    bands = []
    for y, row in enumerate(ink):
        xs = [x for x, dot in enumerate(row) if dot is True]
        if not xs:
            continue
        if bands and bands[-1][1] == y - 1:
            top, _, left, right = bands[-1]
            bands[-1] = (top, y, min(left, xs[0]), max(right, xs[-1]))
        else:
            bands.append((y, y, xs[0], xs[-1]))
    return bands


def check_centred(name, ink, where, frame_w, frame_h):
    """The picture and the three symbols after it, all under ESC a 1, share
    one centre, away from the left edge where the left-aligned lines begin."""
    bands = ink_bands(ink)
    left_edge = min(band[2] for band in bands)
    after = [band for band in bands if band[0] >= where[1]][:4]
    centres = [(band[2] + band[3]) / 2 for band in after]
    if len(after) < 4 or max(centres) - min(centres) > 3 or centres[0] - left_edge < 100:
        fail(f"{name}: the centred picture and symbols are not centred alike: {after}")


# zbarimg's names of the symbologies, and the transcript's.
TRANSCRIPT_NAMES = {"EAN-13": "EAN-13", "EAN-8": "EAN-8", "CODE-128": "CODE128", "QR-Code": "QR"}


def check_transcript(name, expected, path):
    """OUT.txt beside OUT.png: the text lines as the generator was given them
    (so in the table it selected, as Unicode), then the pictures, symbols, the
    drawer pulse and the cut as lines of their own, in the receipt's order."""
    if not os.path.exists(path):
        fail(f"{name}: no transcript {path}")
        return
    with open(path, encoding="utf-8") as f:
        lines = [line.strip() for line in f.read().split("\n") if line.strip()]
    texts = [line for line in lines if not line.startswith("[")]
    if texts != [t.strip() for t in expected["texts"]]:
        fail(f"{name}: transcript texts {texts}, not {expected['texts']}")
    marks = [line for line in lines if line.startswith("[")]
    wanted = [f"[picture {w}x{h}]" for w, h in expected.get("pictures", []) +
              expected.get("column_pictures", [])]
    for symbol in expected.get("symbols", []):
        kind, _, payload = symbol.partition(":")
        wanted.append(f"[{TRANSCRIPT_NAMES[kind]} {payload}]")
    wanted += ["[drawer pin 2]"] * bool(expected.get("drawer")) + ["[cut]"]
    if marks != wanted:
        fail(f"{name}: transcript marks {marks}, not {wanted}")


def check_pictures(name, expected, png):
    ink, width, height = paper_ink(png)
    wanted = expected.get("pictures", []) + expected.get("column_pictures", [])
    for frame_w, frame_h in wanted:
        where = find_frame(ink, width, height, frame_w, frame_h)
        if where is None:
            fail(f"{name}: no {frame_w}x{frame_h} picture drawn whole in {png}")
        elif name == "rpe_receipt.bin":
            check_centred(name, ink, where, frame_w, frame_h)
    if expected.get("symbols"):
        read = subprocess.run(["zbarimg", "-q", "-Sean8.enable", png], capture_output=True,
                              text=True).stdout.split("\n")
        for symbol in expected["symbols"]:
            if symbol not in read:
                fail(f"{name}: zbarimg read {read}, not {symbol}")
    check_transcript(name, expected, png[:-4] + ".txt")


def main():
    printersim, receipt = sys.argv[1:]
    with tempfile.TemporaryDirectory() as work:
        session = os.path.join(work, "session")
        simulator = PrinterSimulator(printersim, session)
        try:
            for name, expected in RECEIPTS.items():
                simulator.control("clear")
                with open(os.path.join(FIXTURES, name), "rb") as f:
                    data = f.read()
                if simulator.print_job(data) != b"\x12":
                    fail(f"{name}: no ready status on the socket")
                check_decoded(name, expected, simulator.control("decoded"))
        finally:
            simulator.stop()
        made = sorted(f for f in os.listdir(session) if f.endswith(".png"))
        if len(made) != len(RECEIPTS):
            fail(f"one receipt per cut: {made}")
        for name, expected in RECEIPTS.items():
            png = os.path.join(work, name[:-4] + ".png")
            run = subprocess.run([receipt, os.path.join(FIXTURES, name), png],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                fail(f"kestrune-receipt {name}: {run.stderr}")
                continue
            check_pictures(name, expected, png)
    if failures:
        sys.exit(f"{len(failures)} failed")
    print(f"outside generators: {len(RECEIPTS)} receipts as their generators made them")


if __name__ == "__main__":
    main()

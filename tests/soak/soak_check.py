"""Judges a soak run (scripts/soak.sh): what the checkout processes were told
against what the printer decoded and the board was set to, and the processes'
memory and descriptors over time. Prints the figures; exit status 1 on a fault.

    soak_check.py <work dir>
"""
import glob
import os
import re
import sys
from decimal import Decimal

HS_OK, HS_UNDERLOAD, HS_OVERLOAD, HS_FAIL = 240, -1, -2, 255
LIMIT = Decimal("15.045")


def judge(frame):
    """The code read_standard owes a KC1 frame: status, weight (7), P, tare (7)."""
    weight, tare = frame[1:8].strip(), frame[9:16].strip()
    tare_value = Decimal(tare)
    if tare_value != 0:
        if Decimal(weight) + tare_value > LIMIT:
            return HS_OVERLOAD, weight, tare
        return (HS_UNDERLOAD if weight.startswith("-") else HS_OK), weight, tare
    if not weight.startswith(("-", "+")) and Decimal(weight) <= LIMIT:
        return HS_OK, weight, tare
    return (HS_UNDERLOAD if weight.startswith("-") else HS_OVERLOAD), weight, tare


def printed_lines(decoded):
    """The decoded commands as printed lines: texts up to each line feed."""
    commands = decoded[3:].split("|") if decoded.startswith("ok ") else []
    lines, current = [], ""
    for command in commands:
        if command.startswith('text "'):
            current += command[6:-1].replace("\\x7c", "|").replace('\\"', '"')
        elif command == "lf":
            if current:
                lines.append(current)
            current = ""
    if current:
        lines.append(current)
    return lines


def slope_per_hour(samples):
    n = len(samples)
    if n < 2:
        return 0.0
    mean_t = sum(t for t, _ in samples) / n
    mean_v = sum(v for _, v in samples) / n
    var = sum((t - mean_t) ** 2 for t, _ in samples)
    if var == 0:
        return 0.0
    return sum((t - mean_t) * (v - mean_v) for t, v in samples) / var * 3600


def main(work):
    faults = []
    driver = open(os.path.join(work, "driver.txt")).read().split("\n")
    printer_unplugs = driver.count("unplug printer")
    scale_unplugs = driver.count("unplug scale")
    known = {Decimal(w.split()[1]) for w in driver if w.startswith("weight ")} | {Decimal(0)}
    lines = printed_lines(open(os.path.join(work, "decoded.txt")).read().strip())
    line_count = {}
    for line in lines:
        line_count[line] = line_count.get(line, 0) + 1
    doubled = sorted(line for line, count in line_count.items() if count > 1)
    position = {line: at for at, line in enumerate(lines)}

    receipts = accepted = whole = cut = refused = 0
    last_receipt_whole = {}
    last_weighings = []
    weighings = misjudged = weigh_failed = drawers = drawer_ok = 0
    rss_slopes, fd_slopes = [], []
    for path in sorted(glob.glob(os.path.join(work, "client-*.txt"))):
        samples = []
        for record in open(path).read().split("\n"):
            words = record.split(" ")
            if words[0] == "receipt":
                receipts += 1
                rid, count, result = words[1], int(words[2]), int(words[3])
                if result != HS_OK:
                    refused += 1
                    continue
                accepted += 1
                expected = ["%s %d/%d" % (rid, i, count) for i in range(1, count + 1)] + ["END " + rid]
                starts = position.get(expected[0])
                if starts is not None and lines[starts:starts + len(expected)] == expected and all(
                        line_count[line] == 1 for line in expected):
                    whole += 1
                    last_receipt_whole[path] = True
                else:
                    cut += 1
                    last_receipt_whole[path] = False
            elif words[0] == "weigh":
                weighings += 1
                result, frame = int(words[1]), record[len("weigh ") + len(words[1]) + 1:]
                last_weighings = (last_weighings + [result])[-3:]
                if result == HS_FAIL:
                    weigh_failed += 1
                    continue
                owed, weight, tare = judge(frame)
                if owed != result or Decimal(weight) not in known or Decimal(tare) not in known:
                    misjudged += 1
                    faults.append("%s: %r judged %d, owed %d" % (os.path.basename(path), frame, result, owed))
            elif words[0] == "drawer":
                drawers += 1
                drawer_ok += int(words[1]) == HS_OK
            elif words[0] == "sample":
                samples.append((float(words[1]), int(words[2]), int(words[3])))
        settled = samples[len(samples) // 4:]
        rss_slopes.append(slope_per_hour([(t, rss) for t, rss, _ in settled]))
        fd_slopes.append(slope_per_hour([(t, fds) for t, _, fds in settled]))
        half = samples[len(samples) // 2:]
        if settled and half and max(f for _, _, f in half) > max(f for _, _, f in settled[:len(settled) // 2 + 1]) + 1:
            faults.append("%s: descriptors grew" % os.path.basename(path))
        if settled and half and half[-1][1] - settled[0][1] > 4096:
            faults.append("%s: memory grew by %d kB" % (os.path.basename(path), half[-1][1] - settled[0][1]))
    pulses = sum(1 for c in open(os.path.join(work, "decoded.txt")).read().split("|") if c.startswith("pulse"))

    # A receipt (or pulse) the worker was writing when the printer was pulled
    # out is cut short: one at most per unplug, since one worker writes at a time.
    if doubled:
        faults.append("printed twice: %s" % ", ".join(doubled[:5]))
    if cut + (drawer_ok - pulses) > printer_unplugs:
        faults.append("%d receipts and %d drawer pulses lost for %d printer unplugs" % (cut, drawer_ok - pulses, printer_unplugs))
    if pulses > drawer_ok:
        faults.append("%d drawer pulses for %d accepted openings" % (pulses, drawer_ok))
    # The calm end of the day: both devices work again after their last replug.
    if HS_FAIL in last_weighings:
        faults.append("the scale did not come back: last weighings %s" % last_weighings)
    if not all(last_receipt_whole.values()):
        faults.append("the printer did not come back: a last receipt was cut")
    print("soak: receipts %d (accepted %d, refused %d): whole once %d, cut by an unplug %d, doubled %d"
          % (receipts, accepted, refused, whole, cut, len(doubled)))
    print("soak: weighings %d (failed while unplugged or reconnecting %d), misjudged %d" % (weighings, weigh_failed, misjudged))
    print("soak: drawer openings %d (accepted %d), pulses %d" % (drawers, drawer_ok, pulses))
    print("soak: unplugs: scale %d, printer %d" % (scale_unplugs, printer_unplugs))
    print("soak: memory slope per process %s kB/hour; descriptor slope %s per hour"
          % (", ".join("%.0f" % s for s in rss_slopes), ", ".join("%.2f" % s for s in fd_slopes)))
    for fault in faults[:20]:
        print("soak: FAULT " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

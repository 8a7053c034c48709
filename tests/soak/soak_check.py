"""Judges a soak run (scripts/soak.sh): what the checkout processes were told
against what the printer decoded and the board was set to, and the processes'
memory and descriptors over time. Prints the figures; exit status 1 on a fault.

    soak_check.py <work dir>
"""
import collections
import glob
import os
import statistics
import sys
from decimal import Decimal

HS_OK, HS_UNDERLOAD, HS_OVERLOAD, HS_FAIL = 240, -1, -2, 255
LIMIT = Decimal("15.045")
MEMORY_GROWTH_KB = 4096


def judge(frame):
    """The code read_standard owes a KC1 frame: status, weight (7), P, tare (7)."""
    weight, tare = frame[1:8].strip(), frame[9:16].strip()
    if Decimal(tare) != 0:
        if Decimal(weight) + Decimal(tare) > LIMIT:
            return HS_OVERLOAD, weight, tare
        return (HS_UNDERLOAD if weight.startswith("-") else HS_OK), weight, tare
    if not weight.startswith(("-", "+")) and Decimal(weight) <= LIMIT:
        return HS_OK, weight, tare
    return (HS_UNDERLOAD if weight.startswith("-") else HS_OVERLOAD), weight, tare


def printed_lines(decoded):
    """The decoded commands as printed lines (texts up to each line feed), and the pulses."""
    commands = decoded[3:].split("|") if decoded.startswith("ok ") else []
    lines, current = [], ""
    for command in commands:
        if command.startswith('text "'):
            current += command[6:-1].replace("\\x7c", "|").replace('\\"', '"')
        elif command == "lf" and current:
            lines.append(current)
            current = ""
    if current:
        lines.append(current)
    return lines, sum(command.startswith("pulse") for command in commands)


def slope_per_hour(points):
    if len(points) < 2:
        return 0.0
    mean_t = sum(t for t, _ in points) / len(points)
    mean_v = sum(v for _, v in points) / len(points)
    variance = sum((t - mean_t) ** 2 for t, _ in points)
    covariance = sum((t - mean_t) * (v - mean_v) for t, v in points)
    return covariance / variance * 3600 if variance else 0.0


class Printed:
    def __init__(self, lines):
        self.lines = lines
        self.count = collections.Counter(lines)
        self.position = {line: at for at, line in enumerate(lines)}

    def whole_once(self, receipt, line_count):
        expected = ["%s %d/%d" % (receipt, i, line_count) for i in range(1, line_count + 1)]
        expected.append("END " + receipt)
        at = self.position.get(expected[0])
        return (at is not None and self.lines[at:at + len(expected)] == expected and
                all(self.count[line] == 1 for line in expected))


def judge_client(path, printed, known, totals, faults):
    """Adds one process's records to the totals; its samples' slopes."""
    name, samples, last_whole = os.path.basename(path), [], True
    for record in open(path).read().split("\n"):
        words = record.split(" ")
        if words[0] == "receipt":
            totals["receipts"] += 1
            if int(words[3]) != HS_OK:
                totals["refused"] += 1
                continue
            last_whole = printed.whole_once(words[1], int(words[2]))
            totals["whole" if last_whole else "cut"] += 1
        elif words[0] == "weigh":
            totals["weighings"] += 1
            result, frame = int(words[1]), record.split(" ", 2)[2]
            totals["last weighings"] = (totals["last weighings"] + [result])[-3:]
            if result == HS_FAIL:
                totals["weigh failed"] += 1
                continue
            owed, weight, tare = judge(frame)
            if owed != result or Decimal(weight) not in known or Decimal(tare) not in known:
                totals["misjudged"] += 1
                faults.append("%s: %r judged %d, owed %d" % (name, frame, result, owed))
        elif words[0] == "drawer":
            totals["drawers"] += 1
            totals["drawers accepted"] += int(words[1]) == HS_OK
        elif words[0] == "sample":
            samples.append((float(words[1]), int(words[2]), int(words[3])))
    if not last_whole:
        faults.append("%s: the printer did not come back: the last receipt was cut" % name)
    return judge_samples(name, samples[len(samples) // 4:], faults)


def judge_samples(name, settled, faults):
    """After the first quarter (warming up): memory and descriptors stay flat."""
    if len(settled) < 2:
        return 0.0, 0.0
    earlier, later = settled[:len(settled) // 2], settled[len(settled) // 2:]
    # The usual count of each half: a sample may catch the printer thread with
    # its port and a log file open at once, which a leak is not; a leak raises
    # the count that the samples keep coming back to.
    if statistics.median(f for _, _, f in later) > statistics.median(f for _, _, f in earlier) + 1:
        faults.append("%s: descriptors grew" % name)
    if settled[-1][1] - settled[0][1] > MEMORY_GROWTH_KB:
        faults.append("%s: memory grew by %d kB" % (name, settled[-1][1] - settled[0][1]))
    return (slope_per_hour([(t, rss) for t, rss, _ in settled]),
            slope_per_hour([(t, fds) for t, _, fds in settled]))


def main(work):
    driver = open(os.path.join(work, "driver.txt")).read().split("\n")
    unplugs = {device: driver.count("unplug " + device) for device in ("scale", "printer")}
    known = {Decimal(w.split()[1]) for w in driver if w.startswith("weight ")} | {Decimal(0)}
    lines, pulses = printed_lines(open(os.path.join(work, "decoded.txt")).read().strip())
    printed = Printed(lines)
    totals, faults = collections.Counter(), []
    totals["last weighings"] = []
    slopes = [judge_client(path, printed, known, totals, faults)
              for path in sorted(glob.glob(os.path.join(work, "client-*.txt")))]

    # A receipt or pulse that the worker was writing when the printer was pulled
    # out is cut short: one at most per unplug, since one worker writes at a time.
    doubled = sorted(line for line, count in printed.count.items() if count > 1)
    lost_pulses = totals["drawers accepted"] - pulses
    if doubled:
        faults.append("printed twice: %s" % ", ".join(doubled[:5]))
    if totals["cut"] + lost_pulses > unplugs["printer"] or lost_pulses < 0:
        faults.append("%d receipts cut and %d drawer pulses lost for %d printer unplugs"
                      % (totals["cut"], lost_pulses, unplugs["printer"]))
    if HS_FAIL in totals["last weighings"]:
        faults.append("the scale did not come back: last weighings %s" % totals["last weighings"])

    print("soak: receipts %d (refused %d): whole and once %d, cut by an unplug %d, doubled %d"
          % (totals["receipts"], totals["refused"], totals["whole"], totals["cut"], len(doubled)))
    print("soak: weighings %d (HS_FAIL while unplugged or probing again %d), misjudged %d"
          % (totals["weighings"], totals["weigh failed"], totals["misjudged"]))
    print("soak: drawer openings %d (accepted %d), pulses %d"
          % (totals["drawers"], totals["drawers accepted"], pulses))
    print("soak: unplugs: scale %d, printer %d" % (unplugs["scale"], unplugs["printer"]))
    print("soak: memory slope per process %s kB/hour; descriptors %s per hour"
          % (", ".join("%.0f" % m for m, _ in slopes), ", ".join("%.2f" % d for _, d in slopes)))
    for fault in faults[:20]:
        print("soak: FAULT " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

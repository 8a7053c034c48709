"""Runs jpeg_intake_bench pinned to two processors, as a checkout terminal has
them, first with nothing else on them and then beside a load generator (two
busy processes on the same two processors: a checkout application keeping
both busy), and prints the processor time (every thread of the process, user
and system) and the time of the JPEG path (BM_JpegIntakePath, judged by the
goals) and of the library's decoder alone (BM_LibraryDecode) against
libjpeg-turbo's decode of the same file, each the median of paired runs."""
import json
import os
import re
import subprocess
import sys

bench = sys.argv[1]
runs = sys.argv[2] if len(sys.argv) > 2 else "3"
sizes = {"0": "576x400", "1": "576x4000", "2": "2048x2048"}
names = {"JpegIntakePath": "path", "LibraryDecode": "decoder"}
CPU_GOAL, TIME_GOAL = 1.15, 1.2


def processors():
    named = os.environ.get("KESTRUNE_BENCH_CPUS")
    if named:
        return named
    return ",".join(str(c) for c in sorted(os.sched_getaffinity(0))[-2:])


def measure(cpus):
    text = subprocess.run(
        ["taskset", "-c", cpus, bench, "--benchmark_filter=BM_JpegIntakePath|BM_LibraryDecode",
         f"--benchmark_repetitions={runs}", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    rows = []
    for row in json.loads(text)["benchmarks"]:
        m = re.match(r"BM_(\w+)/size:(\d)/real_time_median", row["name"])
        if m:
            rows.append((names[m[1]], sizes[m[2]], row["decode_cpu_ms"], row["cpu_ms"],
                         row["cpu_ratio"], row["time_ratio"]))
    return rows


def with_load(cpus, action):
    spinners = [subprocess.Popen(["taskset", "-c", cpus, "/usr/bin/python3", "-c",
                                  "while True: pass"]) for _ in range(2)]
    try:
        return action()
    finally:
        for spinner in spinners:
            spinner.kill()
            spinner.wait()


cpus = processors()
print(f"processors {cpus}; {runs} repetitions; medians of runs paired with TurboJPEG's decode")
print(f"{'load':>5} {'what':>8} {'size':>10} {'turbojpeg cpu':>14} {'cpu':>9} {'cpu ratio':>10} "
      f"{'time ratio':>11}  goals for the path: cpu <= {CPU_GOAL}, time <= {TIME_GOAL}")
met = True
for load, rows in (("idle", measure(cpus)), ("load", with_load(cpus, lambda: measure(cpus)))):
    for what, size, decode, cpu_ms, cpu, time in rows:
        verdict = ""
        if what == "path":
            ok = cpu <= CPU_GOAL and time <= TIME_GOAL
            met = met and ok
            verdict = "met" if ok else "MISSED"
        print(f"{load:>5} {what:>8} {size:>10} {decode:12.3f}ms {cpu_ms:7.3f}ms {cpu:10.3f} "
              f"{time:11.3f}  {verdict}")
sys.exit(0 if met else 1)

"""Runs the JPEG path benchmarks: the Linux build's TurboJPEG comparison
(jpeg_intake_bench, which also makes the pictures) and the path against the
system decoder in the Linux build and, when it is built, in the Windows build
under Wine (GDI+). Prints each build's path against libjpeg-turbo's decode of
the same file on this machine and against its own decoder."""
import json
import os
import re
import subprocess
import sys
import tempfile

out = sys.argv[1]
seconds = sys.argv[2] if len(sys.argv) > 2 else "2"
sizes = {"0": "576x400", "1": "576x4000", "2": "2048x2048"}
folder = os.path.join(tempfile.gettempdir(), "kestrune-jpeg-bench")


def turbojpeg_ms():
    text = subprocess.run(
        [os.path.join(out, "linux", "bench", "jpeg_intake_bench"),
         "--benchmark_filter=BM_LibjpegTurboDecode|BM_JpegIntakePath",
         "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    decode, ratio = {}, {}
    for row in json.loads(text)["benchmarks"]:
        m = re.match(r"BM_(\w+)/size:(\d)/real_time_median", row["name"])
        if not m:
            continue
        if m[1] == "LibjpegTurboDecode":
            decode[sizes[m[2]]] = float(row["real_time"])
        else:
            ratio[sizes[m[2]]] = float(row["time_ratio"])
    return decode, ratio


def path_results(command):
    text = subprocess.run(command + [folder, seconds], check=True, capture_output=True,
                          text=True).stdout
    return {m[1]: tuple(float(v) for v in m.group(2, 3, 4))
            for m in re.finditer(r"RESULT (\S+) (\S+) (\S+) (\S+)", text)}


decode, paired = turbojpeg_ms()
builds = [("Linux", [os.path.join(out, "linux", "jpeg_path_bench")], "libjpeg-turbo")]
exe = os.path.join(out, "windows", "jpeg_path_bench.exe")
if os.path.exists(exe):
    builds.append(("Windows 32-bit (Wine)", ["wine", exe], "GDI+"))
print(f"{'build':>22} {'size':>10} {'turbojpeg':>10} {'decoder':>8} {'path':>8} "
      f"{'path/turbojpeg':>15} {'path/decoder':>13}")
for name, command, decoder in builds:
    for size, (own, path, ratio) in path_results(command).items():
        versus = paired[size] if name == "Linux" else path / decode[size]
        print(f"{name:>22} {size:>10} {decode[size]:10.3f} {own:8.3f} {path:8.3f} "
              f"{versus:15.2f} {ratio:13.2f}")
print("\nturbojpeg: TurboJPEG's decode of the file in memory (Linux, ms); decoder: the"
      "\nbuild's own decoder alone from the file; path: the caller's side of the JPEG"
      "\nprint. Linux's path/turbojpeg is the median of paired runs (jpeg_intake_bench).")

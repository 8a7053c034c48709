#!/usr/bin/env bash
# The ratios the JPEG path is judged by: its processor time (every thread,
# user and system) and its time against libjpeg-turbo's own decode of the same
# file, on an idle machine and beside a load that keeps two processors busy.
#   bench/jpeg_ratios.sh [runs]
# KESTRUNE_BENCH_CPUS names the two processors (default: the last two).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/env.sh"
[ -x "$out/linux/bench/jpeg_intake_bench" ] || { echo "build out/linux first" >&2; exit 1; }
exec /usr/bin/python3 "$here/jpeg_ratios.py" "$out/linux/bench/jpeg_intake_bench" "${1:-3}"

#!/usr/bin/env bash
# The JPEG path against libjpeg-turbo's decode and against each build's own
# decoder: Linux build, and the Windows build under Wine when out/windows
# holds it.
#   bench/jpeg_compare.sh [seconds per measurement]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/env.sh"
[ -x "$out/linux/bench/jpeg_intake_bench" ] || { echo "build out/linux first (scripts/test.sh)" >&2; exit 1; }
exec /usr/bin/python3 "$here/jpeg_compare.py" "$out" "${1:-2}"

#!/usr/bin/env bash
# The bitmap benchmark beside Pillow, with the ratios it is judged by (exits
# non-zero while a goal is missed on Linux): Linux build, and the
# Windows build under Wine when out/windows holds it.
#   bench/bitmap_compare.sh [seconds per measurement]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/env.sh"
[ -x "$out/linux/bitmap_bench" ] || { echo "build out/linux first (scripts/test.sh)" >&2; exit 1; }
exec /usr/bin/python3 "$here/bitmap_compare.py" "$out" "${1:-1}"

#!/usr/bin/env bash
# The C example, built from its source against this build's library, on a
# virtual terminal: on Linux, or (with the Wine arguments) the Windows build
# under Wine on a terminal that the host's kestrune-sim made for the prefix.
#   c_example_test.sh <kestrune-sim> <the library under its SONAME> <checkout>
#   c_example_test.sh <kestrune-sim> <kestrune.dll> <checkout.exe> <wine> <scalesim> <printersim>
set -uo pipefail
sim=$1 library=$2 checkout=$3 wine=${4:-} scalesim=${5:-} printersim=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'sim_stop; rm -rf "$work"' EXIT
# shellcheck source=../tools/sim_session.sh
source "$here/../tools/sim_session.sh"
# shellcheck source=example_terminal.sh
source "$here/example_terminal.sh"
export KESTRUNE_INSTANCE=${KESTRUNE_INSTANCE:-c-example-test}
receipt='^size 1\|text " {13}KESTRUNE MARKET"\|lf\|cr\|init\|text "Apples 01\.2350 kg"\|lf\|cr\|text "Thank you"\|lf\|cr\|lf\|cut\|pulse 0 200 232$'

if [ -z "$wine" ]; then
  echo "== the C checkout on a virtual terminal"
  example_terminal kc1 --model KC1 --weight 1.235
  run_held 'text "Thank you"|cut|pulse' env LD_LIBRARY_PATH="$work/lib" "$checkout"
else
  echo "== the C checkout under Wine on a virtual terminal"
  export WINEDEBUG=${WINEDEBUG:--all}
  scale_port=63 printer_port=64
  # The prefix's COM links are shared with other test runs: the ports' locks.
  dosdevices=${WINEPREFIX:-$HOME/.wine}/dosdevices
  [ -d "$dosdevices" ] || { echo "no Wine prefix at ${dosdevices%/dosdevices}" >&2; exit 1; }
  exec 5>"$dosdevices/../.kestrune-com$scale_port.lock" 6>"$dosdevices/../.kestrune-com$printer_port.lock"
  flock -w 600 5 && flock -w 600 6 || { echo "the prefix's COM ports stay busy" >&2; exit 1; }
  example_terminal kc1 --model KC1 --weight 1.235 --scale-port $scale_port --printer-port $printer_port \
    --wine-prefix "${dosdevices%/dosdevices}" --scalesim "$scalesim" --printersim "$printersim" 5>&- 6>&-
  cp "$checkout" "$work/lib/"
  cd "$work/lib" || exit 1
  # Into a file, not a pipe (run_held): a wineserver that the run starts
  # would hold a pipe open until it ends.
  run_held 'text "Thank you"|cut|pulse' "$wine" "./$(basename "$checkout")" 5>&- 6>&-
  said=$(tr -d '\r' <<<"$said")
fi
expect_match "the checkout" "$said" '^kestrune [0-9]+\.[0-9]+\.[0-9]+'
checkout_said "the C checkout"
expect_match "the receipt" "$printed" "$receipt"
finish

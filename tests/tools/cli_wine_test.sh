#!/usr/bin/env bash
# The Windows DLL under Wine, driven by the Windows build of the kestrune tool,
# on a virtual terminal that kestrune-sim made for the Wine prefix: the scale
# through its COM link, and a receipt into the virtual printer that decodes as
# the Linux library's receipt does in cli_test.sh (cli_receipt.expected).
#   cli_wine_test.sh <kestrune-sim> <scalesim> <printersim> <kestrune.exe> <kestrune.dll> <wine>
set -uo pipefail
sim=$1 scalesim=$2 printersim=$3 exe=$4 dll=$5 wine=$6
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'sim_stop; rm -rf "$work"' EXIT
# shellcheck source=sim_session.sh
source "$here/sim_session.sh"
export KESTRUNE_INSTANCE=${KESTRUNE_INSTANCE:-cli-wine-test}
# Wine's own messages would mix with the tool's.
export WINEDEBUG=${WINEDEBUG:--all}
scale_port=61 printer_port=62

# The prefix's COM links are shared with other test runs: take the ports'
# locks (those of the simulator launchers) for the whole test.
dosdevices=${WINEPREFIX:-$HOME/.wine}/dosdevices
[ -d "$dosdevices" ] || { echo "no Wine prefix at ${dosdevices%/dosdevices}" >&2; exit 1; }
exec 5>"$dosdevices/../.kestrune-com$scale_port.lock" 6>"$dosdevices/../.kestrune-com$printer_port.lock"
flock -w 600 5 && flock -w 600 6 || { echo "the prefix's COM ports stay busy" >&2; exit 1; }

sim_start terminal --model KC1 --paper 80 --scale-port "$scale_port" --printer-port "$printer_port" \
  --wine-prefix "${dosdevices%/dosdevices}" --scalesim "$scalesim" --printersim "$printersim" 5>&- 6>&-
[ "$(readlink "$dosdevices/com$scale_port")" = "$sim_dir/com$scale_port" ] || fail "no link for the scale"
mkdir -p "$work/win"
cp "$exe" "$dll" "$sim_dir/DalvexKestrune.xml" "$work/win/"
cd "$work/win" || exit 1

# check EXIT PATTERN ARGS...
check() {
  local exit=$1 pattern=$2 out rc
  shift 2
  out=$("$wine" ./kestrune.exe "$@" 2>&1 5>&- 6>&-)
  rc=$?
  out=${out//$'\r'/}
  [ "$rc" = "$exit" ] || fail "kestrune.exe $*: exit $rc, expected $exit: $out"
  expect_match "kestrune.exe $*" "$out" "$pattern"
}

sim_ok weight 1.235
check 0 '^in range: 1\.235 kg, tare 0\.000 kg, stable, frame "101\.2350P00\.0000" \(HS_OK\)$' weigh
check 0 'Model=KC1' config
sim_receipt >/dev/null
check 0 'printed 1 line at size 2' print-text --size 2 "KESTRUNE MARKET"
out=$("$wine" ./kestrune.exe print-text <"$here/cli_receipt.txt" 2>&1 5>&- 6>&-) ||
  fail "print-text from standard input: $out"
check 0 '^cut$' cut
expect_match "the receipt" "$(sim_receipt)" "^$(sed 's/[][\.|()*+?{}^$]/\\&/g' "$here/cli_receipt.expected")\$"
# The same bytes as the Linux library's: the same picture (cli_test.sh).
python3 "$here/cli_receipt_bytes.py" "$sim_dir/session" "$work/receipt.bin" &&
  cmp "$work/receipt.bin" "$here/cli_receipt.bin" || fail "the receipt's bytes differ from cli_receipt.bin"
sim_ok cover open
check 4 'not ready' print-text "not printed"
sim_stop
[ ! -e "$dosdevices/com$scale_port" ] || fail "Wine's com$scale_port stays after the terminal ended"
# The picture of the receipt, when the printer simulator draws them.
# 640 dots of 80 mm paper (its print head the 576 in the middle), with 16 of margin
# before and 192 for the markers beside it.
picture_width=848
pictures=("$sim_dir"/session/receipt-*.png)
if [ -e "${pictures[0]}" ]; then
  python3 "$here/demo_png_check.py" "${pictures[0]}" "$picture_width" 48 624 || fail "the receipt picture"
fi
finish

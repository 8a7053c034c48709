#!/usr/bin/env bash
# The Windows DLL under Wine, driven by the Windows build of the kestrune tool,
# on a virtual terminal that kestrune-sim made for the Wine prefix: the scale
# through its COM link, and a receipt into the virtual printer that decodes as
# the Linux library's receipt does in cli_test.sh (cli_receipt.expected); what
# the Windows tool says of the printer, the configuration and their faults.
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

# run_exe ARGS...: $out and $rc. Into a file, not a pipe: a wineserver that a
# run starts would hold the pipe, and the run would last until it ends. Wine
# reads the Unix command line in the locale's character set: UTF-8 here.
run_exe() {
  LC_ALL=C.UTF-8 "$wine" ./kestrune.exe "$@" >"$work/out.txt" 2>&1 5>&- 6>&-
  rc=$?
  out=$(tr -d '\r' <"$work/out.txt")
}

# check EXIT PATTERN ARGS...
check() {
  local exit=$1 pattern=$2 out rc
  shift 2
  run_exe "$@" </dev/null
  [ "$rc" = "$exit" ] || fail "kestrune.exe $*: exit $rc, expected $exit: $out"
  expect_match "kestrune.exe $*" "$out" "$pattern"
}

# The ports as the Windows library names them (COM10 and above by their device path).
scale_device='\\\\\.\\COM'$scale_port printer_device='\\\\\.\\COM'$printer_port

sim_ok weight 1.235
check 0 '^kestrune [0-9]+\.[0-9]+\.[0-9]+.library .*\\kestrune\.dll$' --version
check 0 '^in range: 1\.235 kg, tare 0\.000 kg, stable, frame "101\.2350P00\.0000" \(HS_OK\)$' weigh
check 0 'Model=KC1' config
check 0 "scale: ready on COM$scale_port \($scale_device\).*printer: ready on COM$printer_port \($printer_device\): it answers 0x12" status
sim_receipt >/dev/null
check 0 'queued 1 line at size 2.*sent: the printer log shows "BeginPrint-Thread>>> -------Printing End -----"$' \
  print-text --wait --size 2 "KESTRUNE MARKET"
run_exe print-text <"$here/cli_receipt.txt"
[ "$rc" = 0 ] || fail "print-text from standard input: $out"
check 0 '^queued a cut' cut
expect_match "the receipt" "$(sim_receipt)" "^$(sed 's/[][\.|()*+?{}^$]/\\&/g' "$here/cli_receipt.expected")\$"
# The same bytes as the Linux library's: the same picture (cli_test.sh).
python3 "$here/cli_receipt_bytes.py" "$sim_dir/session" "$work/receipt.bin" &&
  cmp "$work/receipt.bin" "$here/cli_receipt.bin" || fail "the receipt's bytes differ from cli_receipt.bin"

# Text in the printer's character table, from the wide command line: the
# same bytes as the Linux tool's (cli_test.sh).
cafe="Café crème 3,50 €"
check 0 '^queued 1 line' print-text --code-page PC858 "$cafe"
expect_match "PC858 text" "$(sim_receipt)" '^text "Caf\\x82 cr\\x8ame 3,50 \\xd5"\|lf\|cr\|lf$'
check 0 '^kestrune print-text: PC437 has no code for 1 character of the text \(U\+20AC\), printed as "\?"\..*'$'\n''queued 1 line' \
  print-text "$cafe"
expect_match "PC437 text" "$(sim_receipt)" '^text "Caf\\x82 cr\\x8ame 3,50 \?"\|lf\|cr\|lf$'
printf 'Caf\xc3\xa9\n' >"$work/utf8.txt"
KESTRUNE_CODE_PAGE=PC858 run_exe print-text <"$work/utf8.txt"
[ "$rc" = 0 ] || fail "print-text from UTF-8 standard input: $out"
expect_match "UTF-8 standard input" "$(sim_receipt)" '^text "Caf\\x82"\|lf\|cr\|lf$'

# A fault of the printer: every printer command queues nothing and exits 4.
sim_ok cover open
for command in "print-text not-printed" cut drawer; do
  # shellcheck disable=SC2086
  check 4 "nothing queued: the printer on COM$printer_port .* is not ready: it answers 0x16, cover open" $command
done
sim_ok cover close
sim_ok unplug printer
check 3 "printer: not ready: the printer port COM$printer_port \($printer_device\) cannot be opened: CreateFileA" status
sim_ok replug printer

# A problem of the file, with its line; a file missing beside the DLL.
sed 's/>80mm</>80MM</' "$sim_dir/DalvexKestrune.xml" >DalvexKestrune.xml
check 10 'DalvexKestrune\.xml:32: POSPrinter/PaperWidth "80MM" is not "80mm"' config
rm DalvexKestrune.xml
check 3 'there was no configuration file beside the library: the library wrote its default document.*printer: not ready: no USB printer of vendor 0416 or 0483' status
expect_match "the printer" "$(sim_receipt)" '^(ok)?$'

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

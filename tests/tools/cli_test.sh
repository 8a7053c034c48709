#!/usr/bin/env bash
# Every command of the kestrune tool against a virtual terminal (kestrune-sim):
# what it prints, its exit code and, for the printer, what the printer received.
#   cli_test.sh <kestrune-sim> <kestrune> <the library under its SONAME> <image file> [SECTION...]
# The sections (all when none is named; CTest runs each as a test of its own,
# at the same time): usage scale printer faults models receipt.
set -uo pipefail
sim=$1 cli=$2 library=$3 image=$4
shift 4
sections=("$@")
[ $# -gt 0 ] || sections=(usage scale printer faults models receipt)
work=$(mktemp -d)
trap 'sim_stop; rm -rf "$work"' EXIT
# shellcheck source=sim_session.sh
source "$(cd "$(dirname "$0")" && pwd)/sim_session.sh"

# The library reads its configuration beside itself: a copy of it per terminal.
mkdir -p "$work/lib"
cp "$library" "$work/lib/"
library_name=$(basename "$library")
export KESTRUNE_INSTANCE=${KESTRUNE_INSTANCE:-cli-test}
# The library leaves its image working files in the current folder.
cd "$work" || exit 1
here=$(cd "$(dirname "$0")" && pwd)

# run_cli ARGS...: $out (stdout and stderr) and $rc.
run_cli() {
  out=$(LD_LIBRARY_PATH=$work/lib "$cli" "$@" 2>&1)
  rc=$?
}

# check EXIT PATTERN ARGS...: the tool's exit code and output.
check() {
  local exit=$1 pattern=$2
  shift 2
  run_cli "$@"
  [ "$rc" = "$exit" ] || fail "kestrune $*: exit $rc, expected $exit: $out"
  expect_match "kestrune $*" "$out" "$pattern"
}

# check_printed PATTERN: what the printer decoded since the last check.
check_printed() {
  expect_match "printer" "$(sim_receipt)" "$1"
}

terminal() {  # NAME [kestrune-sim options]
  sim_stop
  sim_start "$@"
  cp "$sim_dir/DalvexKestrune.xml" "$work/lib/"
}

section_usage() {
  echo "== bad command lines: a message and exit 2"
  bad_lines=(
    ""
    "bogus"
    "weigh extra"
    "weigh --interval soon"
    "weigh --nothing"
    "pretare"
    "pretare 1.5 2.5"
    "pretare heavy"
    "print-text --size"
    "print-text --size 3 x"
    "print-image"
    "cut --wait -1"
    "drawer now"
    "version --verbose"
  )
  for line in "${bad_lines[@]}"; do
    # shellcheck disable=SC2086
    check 2 "usage|kestrune" $line
  done

  echo "== --help of every command"
  for command in weigh zero tare pretare cleartare print-text print-image cut drawer status config version; do
    check 0 "^usage: kestrune $command" "$command" --help
  done
  check 0 "Exit codes" --help
}

section_scale() {
  echo "== a KC1 terminal, 80 mm paper"
  terminal kc1 --model KC1 --paper 80
  check 0 '^kestrune [0-9]+\.[0-9]+\.[0-9]+' version
  check 0 "library $work/lib/$library_name" version
  check 0 "file $work/lib/DalvexKestrune.xml" config
  check 0 $'\nModel=KC1\n' config
  check 0 'POSPrinter/PortName=COM5' config

  # The scale: command to the terminal, then the tool's exit and output.
  scale_cases=(
    "weight 1.235|0|^in range: 1\.235 kg, tare 0\.000 kg, stable, frame \"101\.2350P00\.0000\" \(HS_OK\)$|weigh"
    "weight 15.100|5|^over the range: 15\.100 kg.*HS_OVERLOAD|weigh"
    "weight -0.020|5|^under the range: -0\.020 kg.*HS_UNDERLOAD|weigh"
    "lift|0|^in range: 0\.000 kg|weigh"
    "silent|3|no scale board answers.*OpenADCom gave 0|weigh"
    "garbled|3|no scale board answers|weigh"
    "normal|0|^zeroed \(HS_OK\)$|zero"
    "scale set ack none|6|did not acknowledge.*send_zero gave HS_NO_ACK|zero"
    "scale set ack all|0|^zeroed|zero"
    "weight 0.750|0|^tare 0\.750 kg \(HS_OK\)$|tare"
    "weight 0.750|0|^tare 1\.500 kg \(HS_OK\)$|pretare 1.5"
    "weight 0.750|0|^tare 12\.345 kg|pretare 12.345"
    "weight 0.750|7|digits, spaces and a point.*HS_BAD_TARE_TEXT|pretare 1,5000"
    "weight 0.750|0|^tare 0\.000 kg|cleartare"
    "scale set ack none|6|refused the preset tare.*HS_TARE_REJECTED|pretare 1.5"
    "scale set ack all|0|^scale: ready, frame|status"
    "unplug scale|3|no scale board answers|weigh"
    "unplug scale|3|cannot be opened.*send_zero gave -2|zero"
    "unplug scale|3|cannot be opened.*send_tare gave -1|tare"
    "replug scale|0|^in range: 0\.750 kg|weigh"
  )
  for row in "${scale_cases[@]}"; do
    IFS='|' read -r command exit pattern args <<<"$row"
    sim_cmd "$command" >/dev/null
    # shellcheck disable=SC2086
    check "$exit" "$pattern" $args
  done

  sim_cmd weight 2.5 >/dev/null
  run_cli weigh --count 3 --interval 50
  [ "$rc" = 0 ] && [ "$(grep -c '^in range: 2\.500 kg' <<<"$out")" = 3 ] ||
    fail "weigh --count 3: exit $rc: $out"
}

section_printer() {
  echo "== the printer, on a KC1 terminal with 80 mm paper"
  terminal kc1-printer --model KC1 --paper 80
  sim_receipt >/dev/null
  check 0 '^printed 2 lines at size 0$' print-text "Apples 1.235 kg" "Total 2.96"
  check_printed '^text "Apples 1\.235 kg"\|lf\|cr\|text "Total 2\.96"\|lf\|cr\|lf$'
  # Large lines are centred on the 42 characters of an 80 mm KC1.
  check 0 'printed 1 line at size 1' print-text --size 1 KESTRUNE
  check_printed '^size 1\|text " {17}KESTRUNE"\|lf\|cr\|init\|lf$'
  check 0 'printed 1 line at size 2' print-text --size 2 TOTAL
  check_printed '^size 2\|text " {18}TOTAL"\|lf\|cr\|init\|lf$'
  out=$(printf 'first\nsecond\n' | LD_LIBRARY_PATH=$work/lib "$cli" print-text 2>&1) ||
    fail "print-text from standard input: $out"
  check_printed '^text "first"\|lf\|cr\|text "second"\|lf\|cr\|lf$'
  check 0 'printed 1 line' print-text -- --help
  check_printed '^text "--help"'
  check 0 '^cut$' cut
  check_printed '(^|\|)cut$'
  check 0 '^drawer opened$' drawer
  check_printed '(^|\|)pulse 0 200 232$'
  check 8 'cannot read' print-image "$work/no-such.bmp"
  check 0 "^printed $image\$" print-image "$image"
  check_printed '^raster 24x56$'
  check 1 'image was not printed.*PrintBitmapFile gave HS_FAIL' print-image "$here/cli_receipt.txt"
  sim_receipt >/dev/null
  check 0 $'^scale: ready.*\nprinter: ready$' status
}

section_faults() {
  echo "== printer faults, on a KC1 terminal with 80 mm paper"
  terminal kc1-faults --model KC1 --paper 80
  printer_cases=(
    "cover open|4|not ready: cover open.*PrintText gave HS_FAIL|print-text x"
    "cover open|4|printer: not ready|status"
    "cover close|0|printer: ready|status"
    "paper out|4|not ready.*CutPaper gave HS_FAIL|cut"
    "paper out|4|not ready.*BeginPrint gave HS_FAIL|print-text"
    "paper in|0|^cut$|cut"
  )
  for row in "${printer_cases[@]}"; do
    IFS='|' read -r command exit pattern args <<<"$row"
    sim_ok "$command"
    # shellcheck disable=SC2086
    check "$exit" "$pattern" $args
  done
  check_printed '(^|\|)cut$'
}

section_models() {
  echo "== other models and papers"
  terminal kc1-58 --model KC1 --paper 58
  check 0 'printed' print-text --size 1 KESTRUNE
  check_printed '^size 1\|text " {12}KESTRUNE"'
  terminal kb1 --model KB1 --weight 0.5
  check 0 '^drawer opened$' drawer
  expect_match "KB1 drawer" "$(sim_cmd scale state)" 'drawer=1'
  sim_cmd scale set ack none >/dev/null
  check 1 "drawer did not open.*OpenCashDrawerEx gave HS_FAIL" drawer
  terminal ke1 --model KE1
  check 1 "drawer did not open" drawer
  terminal kg1 --model KG1 --weight 1.235
  check 0 '^in range: 1\.235 kg, tare 0\.000 kg, stable, frame "1001\.235P00\.0000"' weigh
  sim_cmd weight -0.5 >/dev/null
  check 5 '^under the range: -0\.500 kg' weigh
  terminal usb --model KC1 --printer usb
  check 0 'printed 1 line' print-text "over USB"
  check_printed 'text "over USB"\|lf\|cr\|lf$'
}

section_receipt() {
  echo "== the receipt that the Windows DLL prints under Wine too (cli_wine_test.sh)"
  terminal receipt --model KC1 --paper 80
  check 0 'printed 1 line at size 2' print-text --size 2 "KESTRUNE MARKET"
  out=$(LD_LIBRARY_PATH=$work/lib "$cli" print-text <"$here/cli_receipt.txt" 2>&1) ||
    fail "print-text from standard input: $out"
  check 0 '^cut$' cut
  expect_match "the receipt" "$(sim_receipt)" "^$(sed 's/[][\.|()*+?{}^$]/\\&/g' "$here/cli_receipt.expected")\$"
  # Its bytes, which the printer simulator draws as the receipt's picture.
  python3 "$here/cli_receipt_bytes.py" "$sim_dir/session" "$work/receipt.bin" &&
    cmp "$work/receipt.bin" "$here/cli_receipt.bin" || fail "the receipt's bytes differ from cli_receipt.bin"
}

for section in "${sections[@]}"; do
  declare -F "section_$section" >/dev/null || { echo "cli_test.sh: no section $section" >&2; exit 2; }
  "section_$section"
done
finish

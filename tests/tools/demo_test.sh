#!/usr/bin/env bash
# The demo end to end on this build: the example checkout against a virtual
# terminal, what it reports, and the receipt it leaves (the printer's decoded
# stream, and the receipt picture when the printer simulator renders one).
#   demo_test.sh <build dir> <demo_session.sh>
set -uo pipefail
build=$1 session=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=sim_session.sh
source "$(dirname "$0")/sim_session.sh"
export KESTRUNE_INSTANCE=${KESTRUNE_INSTANCE:-cli-demo-test}

out=$("$session" "$build" "$work/terminal" 2>&1)
rc=$?
[ "$rc" = 0 ] || fail "the demo ended with $rc: $out"
steps=(
  'read_standard \(the empty box\): HS_OK, frame "100\.2500P00\.0000"'
  'send_tare: HS_OK, tare "00\.250" kg'
  'read_standard \(the apples, net\): HS_OK, frame "101\.2350P00\.2500"'
  'PrintBitmapFile \(the logo\): HS_OK'
  'BeginPrint: HS_OK, CutPaper: HS_OK'
  'OpenCashDrawerEx: HS_OK'
)
for step in "${steps[@]}"; do expect_match "the demo's report" "$out" "$step"; done

# The receipt: the three sizes, centred, the weighed line, the cut, the pulse.
receipt=$(paste -sd '|' "$work/terminal/printer-decoded.txt")
expect_match "the receipt" "$receipt" \
  '^raster 24x56\|size 2\|text " {13}KESTRUNE MARKET"\|lf\|cr\|init\|size 1\|text " {13}Fresh every day"\|lf\|cr\|init\|text " {12}12 Harbour Street"\|'
expect_match "the receipt" "$receipt" \
  '\|text "Apples 1\.235 kg x 2\.40/kg"\|lf\|cr\|size 1\|text " {16}TOTAL 2\.96"\|lf\|cr\|init\|text " {16}Thank you!"\|lf\|cr\|lf\|cut\|pulse 0 200 232$'

# The picture of the receipt, with ink on its paper:
# 640 dots of 80 mm paper (its print head the 576 in the middle), with 16 of margin
# before and 192 for the markers beside it.
picture_width=848
pictures=("$work"/terminal/session/receipt-*.png)
if [ -e "${pictures[0]}" ]; then
  expect_match "the session folder" "$out" "Receipt pictures and the session page: $work/terminal/session"
  [ -f "$work/terminal/session/index.html" ] || fail "no session page"
  python3 "$(dirname "$0")/demo_png_check.py" "${pictures[0]}" "$picture_width" 48 624 || fail "the receipt picture"
else
  expect_match "the demo's report" "$out" "printer-decoded.txt"
fi
[ -z "$(pgrep -f "$work/terminal" || true)" ] || fail "processes left: $(pgrep -af "$work/terminal")"
finish

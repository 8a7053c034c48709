#!/usr/bin/env bash
# The inside of run_checkout.sh, with both simulators running: the checkout's
# input stays open until the printer has the whole receipt and the drawer pulse
# (at most 20 s), then its output and the printer's record are checked: the C
# and C# examples print the frame's weight text, the Python one the number.
set -euo pipefail
control() {  # command: prints the printer simulator's reply
  exec 3<>"/dev/tcp/127.0.0.1/$KESTRUNE_PRINTERSIM_CONTROL"
  echo "$1" >&3
  local reply
  read -r reply <&3
  exec 3>&-
  echo "$reply"
}
receipt_done() {
  control decoded | grep -q 'text "Thank you"' && [ "$(control "count pulse")" != "ok 0" ] &&
    [ "$(control "count cut")" != "ok 0" ]
}
hold_input() {
  for _ in $(seq 100); do
    receipt_done && return 0
    sleep 0.2
  done
}
said=$(mktemp)
trap 'rm -f "$said"' EXIT
status=0
hold_input | "$@" >"$said" || status=$?
control sync >/dev/null
decoded=$(control decoded)
failed=0
expect() {  # what extended-regex
  if ! grep -qE -- "$3" <<<"$2"; then
    echo "$1 lacks: $3" >&2
    failed=1
  fi
}
[ "$status" -eq 0 ] || { echo "$1 exited with $status" >&2; failed=1; }
expect "the checkout's output" "$(cat "$said")" 'read_standard: HS_OK "101\.2350P'
for step in PrintText BeginPrint CutPaper OpenCashDrawerEx; do
  expect "the checkout's output" "$(cat "$said")" "$step: HS_OK"
done
expect "the printed receipt" "$decoded" 'text "KESTRUNE MARKET"'
expect "the printed receipt" "$decoded" 'text "Apples (01\.2350|1\.235) kg"'
expect "the printed receipt" "$decoded" 'cut'
expect "the printed receipt" "$decoded" 'pulse'
if [ "$failed" -ne 0 ]; then
  echo "--- the checkout said:" >&2
  cat "$said" >&2
  echo "--- the printer received: $decoded" >&2
  exit 1
fi
# The program with its folder: the examples' C programs are all "checkout".
shown=("$1")
[[ $1 != */* ]] || shown=("$(basename "$(dirname "$1")")/$(basename "$1")")
for word in "${@:2}"; do shown+=("$(basename "$word")"); done
echo "${KESTRUNE_CALLING:+KESTRUNE_CALLING=$KESTRUNE_CALLING }${shown[*]}: weighed, printed, cut, drawer opened"

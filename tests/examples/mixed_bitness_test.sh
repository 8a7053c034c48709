#!/usr/bin/env bash
# A 32-bit and a 64-bit checkout on one virtual terminal at the same time,
# under Wine in one 64-bit prefix: the C example of the x64 tree with the x64
# DLL and that of the 32-bit tree with the 32-bit DLL, each in a folder of its
# own with the same configuration. Both weigh, then both stay attached while
# their printer threads share the printer through the shared record; each
# receipt's text must reach the printer whole, with two cuts and two drawer
# pulses.
#   mixed_bitness_test.sh <kestrune-sim> <x64 kestrune.dll> <x64 checkout.exe>
#                         <32-bit kestrune.dll> <32-bit checkout.exe> <wine> <scalesim> <printersim>
set -uo pipefail
sim=$1 library=$2 checkout=$3 library32=$4 checkout32=$5 wine=$6 scalesim=$7 printersim=$8
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'sim_stop; rm -rf "$work"' EXIT
# shellcheck source=../tools/sim_session.sh
source "$here/../tools/sim_session.sh"
# shellcheck source=example_terminal.sh
source "$here/example_terminal.sh"
export KESTRUNE_INSTANCE=${KESTRUNE_INSTANCE:-mixed-bitness-test}
export WINEDEBUG=${WINEDEBUG:--all}
scale_port=65 printer_port=66
dosdevices=${WINEPREFIX:-$HOME/.wine}/dosdevices
[ -d "$dosdevices" ] || { echo "no Wine prefix at ${dosdevices%/dosdevices}" >&2; exit 1; }
grep -q '^#arch=win64' "$dosdevices/../system.reg" ||
  { echo "${dosdevices%/dosdevices} is no 64-bit prefix: it cannot run the x64 checkout" >&2; exit 1; }
exec 5>"$dosdevices/../.kestrune-com$scale_port.lock" 6>"$dosdevices/../.kestrune-com$printer_port.lock"
flock -w 600 5 && flock -w 600 6 || { echo "the prefix's COM ports stay busy" >&2; exit 1; }

echo "== a 32-bit and a 64-bit checkout on one terminal under Wine"
example_terminal kc1 --model KC1 --weight 1.235 --scale-port $scale_port --printer-port $printer_port \
  --wine-prefix "${dosdevices%/dosdevices}" --scalesim "$scalesim" --printersim "$printersim" 5>&- 6>&-
cp "$checkout" "$work/lib/"
mkdir -p "$work/lib32"
cp "$library32" "$checkout32" "$work/lib/DalvexKestrune.xml" "$work/lib32/"
# The machine field of a PE file's header, which the loader goes by.
pe_machine() {  # file
  local header
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}
[ "$(pe_machine "$work/lib/kestrune.dll")" = 8664 ] || fail "the x64 tree's DLL is not x64"
[ "$(pe_machine "$work/lib32/kestrune.dll")" = 014c ] || fail "the 32-bit tree's DLL is not 32-bit"

# Both receipts, cut, with the drawer opened twice (at most 40 s).
both_printed() {
  local decoded
  decoded=$(sim_cmd printer decoded)
  [ "$(grep -o 'text "Thank you"' <<<"$decoded" | wc -l)" -ge 2 ] &&
    [ "$(grep -o '|cut' <<<"$decoded" | wc -l)" -ge 2 ] && [ "$(grep -o '|pulse' <<<"$decoded" | wc -l)" -ge 2 ]
}
hold() { for _ in $(seq 200); do both_printed && break; sleep 0.2; done; }

# The 32-bit checkout weighs first and stays; then the 64-bit one weighs
# (Wine does not make the scale port exclusive, and two readers of one line
# would split its frames between them) while the first one's printer thread
# already prints.
(cd "$work/lib32" && hold | "$wine" "./$(basename "$checkout32")" >"$work/said32" 2>&1; echo $? >"$work/rc32") 5>&- 6>&- &
first=$!
for _ in $(seq 200); do
  grep -q 'OpenCashDrawerEx' "$work/said32" 2>/dev/null && break
  [ ! -f "$work/rc32" ] || break
  sleep 0.1
done
grep -q 'OpenCashDrawerEx' "$work/said32" || fail "the 32-bit checkout did not get to the drawer: $(cat "$work/said32")"
(cd "$work/lib" && hold | "$wine" "./$(basename "$checkout")" >"$work/said64" 2>&1; echo $? >"$work/rc64") 5>&- 6>&-
wait "$first"
printed=$(sim_receipt)
for bits in 32 64; do
  rc=$(cat "$work/rc$bits") said=$(tr -d '\r' <"$work/said$bits")
  checkout_said "the $bits-bit checkout"
done
# Each text task is written whole while its worker holds the printer; the
# cuts and pulses are tasks of their own and may come between the two.
receipt_text='text " {13}KESTRUNE MARKET"\|lf\|cr\|init\|text "Apples 01\.2350 kg"\|lf\|cr\|text "Thank you"'
[ "$(grep -oE "$receipt_text" <<<"$printed" | wc -l)" -eq 2 ] || fail "two whole receipts were not printed: $printed"
[ "$(tr '|' '\n' <<<"$printed" | grep -cx cut)" -eq 2 ] || fail "not two cuts: $printed"
[ "$(tr '|' '\n' <<<"$printed" | grep -cx 'pulse 0 200 232')" -eq 2 ] || fail "not two drawer pulses: $printed"
[ "$failures" -gt 0 ] || echo "two receipts, two cuts, two drawer pulses from a 32-bit and a 64-bit process"
finish

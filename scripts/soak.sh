#!/usr/bin/env bash
# A simulated checkout day: several checkout processes (tests/soak/soak_checkout,
# each with a till, a scale and a drawer thread) on one terminal of simulators,
# while the board's weight changes and the scale and the printer are unplugged
# and plugged back in at random moments. Afterwards tests/soak/soak_check.py
# judges every receipt, weighing and drawer opening and the memory and
# descriptor slopes.
#
#   soak.sh [--seconds N | --hours H] [--processes N]     (default 120 s, 3 processes)
#
# Uses the Linux build in out/linux (built here if needed). Exit status 1 on a fault.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"

seconds=120
processes=3
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --hours) seconds=$(awk "BEGIN { printf \"%d\", $2 * 3600 }"); shift 2 ;;
    --processes) processes=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds N | --hours H] [--processes N]" >&2; exit 2 ;;
  esac
done

build=$out/linux
[ -f "$build/build.ninja" ] || configure_linux "$build"
cmake --build "$build" -j "$jobs" --target soak_checkout >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export KESTRUNE_INSTANCE=soak-run-$$

# Sets $control to the simulator's control port. Not run in a command
# substitution: the simulator's pid must reach the parent's list.
start_simulator() {  # name program [options]
  local name=$1; shift
  "$@" --link "$work/$name" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  for _ in $(seq 1 100); do grep -qx ready "$work/$name.out" && break; sleep 0.05; done
  grep -qx ready "$work/$name.out" || { cat "$work/$name.err" >&2; exit 1; }
  control=$(sed -n 's/^control //p' "$work/$name.out")
}
start_simulator scale "$build/tools/scalesim/kestrune-scalesim" --interval 20 --weight 01.235
scale_port=$control
start_simulator printer "$build/tools/printersim/kestrune-printersim"
printer_port=$control
exec 3<>"/dev/tcp/127.0.0.1/$scale_port" 4<>"/dev/tcp/127.0.0.1/$printer_port"
scale() { echo "$1" >&3; read -r reply <&3; }
printer() { echo "$1" >&4; read -r reply <&4; }

# The scale on COM5, the printer on COM6, by the simulators' links (the names
# stay across a replug, as /dev/serial/by-id names do).
export KESTRUNE_COM5=$work/scale KESTRUNE_COM6=$work/printer
mkdir "$work/lib" "$work/logs"
cp "$build/libkestrune.so" "$work/lib/"
setting() { printf '<%s>%s</%s>\r\n' "$1" "$2" "$1"; }
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Kestrune>\r\n'
  setting Model KC1
  printf '<Parameters>\r\n<Scale>\r\n'
  setting ScaleModel Reserved; setting PortName COM5; setting BaudRate 115200
  setting Parity None; setting DataBit 8; setting StopBit 1; setting FlowControl None
  setting Autolog Enable; setting logFileName "$work/logs/scale.txt"
  printf '</Scale>\r\n<POSPrinter>\r\n'
  setting PrinterModel Reserved; setting PortName COM6; setting BaudRate 115200
  setting Parity 0; setting DataBit 8; setting StopBit 1; setting FlowControl None
  setting Auto0D0A Enable; setting AutoCut Disable
  setting Autolog Enable; setting logFileName "$work/logs/printer.txt"
  setting AutoCenter30 Disable; setting AutoCenter40 Disable; setting PaperWidth 80mm
  setting BitmapDelay 0; setting PrinterStatus Enable
  printf '</POSPrinter>\r\n</Parameters>\r\n</Kestrune>\r\n'
} >"$work/lib/DalvexKestrune.xml"

printer clear
# The first process weighs as well: the scale port is exclusive.
for i in $(seq 1 "$processes"); do
  role=()
  [ "$i" -eq 1 ] || role=(--no-scale)
  "$build/tests/soak/soak_checkout" "$work/lib/libkestrune.so" "$seconds" "$work/client-$i.txt" \
    "$work/release" "${role[@]}" 2>"$work/client-$i.err" &
  pids+=($!)
done

# The checkout day: the weight changes, a device goes away for a moment. The
# last 5 s are calm, so that the checker sees both devices work again.
weights=(01.235 07.500 14.990 15.045 -0.010 15.500 00.000)
all_done() { [ "$(cat "$work"/client-*.txt 2>/dev/null | grep -cx done)" -eq "$processes" ]; }
: >"$work/driver.txt"
calm=$((SECONDS + seconds - 5))
while [ "$SECONDS" -lt "$calm" ]; do
  sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
  case $((RANDOM % 10)) in
    0 | 1 | 2 | 3 | 4 | 5)
      w=${weights[$((RANDOM % ${#weights[@]}))]}
      scale "set weight $w"
      echo "weight $w" >>"$work/driver.txt"
      ;;
    6 | 7)
      scale unplug; echo "unplug scale" >>"$work/driver.txt"
      sleep "$((RANDOM % 2)).$((RANDOM % 10))"
      scale replug
      ;;
    *)
      printer unplug; echo "unplug printer" >>"$work/driver.txt"
      sleep "$((RANDOM % 2)).$((RANDOM % 10))"
      printer replug
      ;;
  esac
done
while ! all_done; do sleep 0.2; done

# What is still queued prints now; the worker writes nothing while idle (the
# status check is off), so a printer quiet for 3 s has printed it all.
last=-1 quiet=0
while [ "$quiet" -lt 15 ]; do
  printer "count bytes"
  if [ "$reply" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0 last=$reply; fi
  sleep 0.2
done
printer decoded
echo "$reply" >"$work/decoded.txt"
touch "$work/release"
for pid in "${pids[@]:2}"; do wait "$pid"; done
echo "soak: $processes processes for $seconds s"
python3 "$root/tests/soak/soak_check.py" "$work" || { status=$?; cp -r "$work" "$out/soak-failed" 2>/dev/null; echo "soak: kept in $out/soak-failed" >&2; exit "$status"; }

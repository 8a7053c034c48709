#!/usr/bin/env bash
# The simulated terminal: builds the Linux library, starts the scale-board and
# receipt printer simulators on pseudo-terminals and runs a small checkout
# against them, which
# weighs, tares, zeroes, prints a receipt on the simulated ESC/POS printer and
# opens the drawer through the library's C API.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh" demo
source "$here/env.sh"

build=$out/demo
configure_linux "$build" -DKESTRUNE_TESTS=OFF -DKESTRUNE_BENCH=OFF
cmake --build "$build" -j "$jobs" --target kestrune kestrune-scalesim kestrune-printersim kestrune-demo

terminal=$(mktemp -d)
sim_pid=""
printer_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  [ -n "$printer_pid" ] && kill "$printer_pid" 2>/dev/null && wait "$printer_pid" 2>/dev/null
  rm -rf "$terminal"
}
trap cleanup EXIT

# The library reads its configuration from its own directory; the demo loads it
# by its SONAME.
cp "$build/libkestrune.so.0" "$build/kestrune-demo" "$terminal/"
write_config() {  # model
  sed -e "s|<Model>KC1</Model>|<Model>$1</Model>|" \
      -e "s|>Disable</Autolog>|>Enable</Autolog>|" \
      -e "s|>D:\\\\Scalelog.txt<|>$terminal/Scalelog.txt<|" \
      -e "s|>D:\\\\POSPrinterlog.txt<|>$terminal/POSPrinterlog.txt<|" \
      -e "s|>USB</PortName>|>COM5</PortName>|" \
      -e "s|>Disable</Auto0D0A>|>Enable</Auto0D0A>|" \
      "$terminal/default.xml" > "$terminal/DalvexKestrune.xml"
}

"$build/tools/scalesim/kestrune-scalesim" --weight 01.235 > "$terminal/sim.out" &
sim_pid=$!
for _ in $(seq 50); do grep -q '^ready' "$terminal/sim.out" 2>/dev/null && break; sleep 0.1; done
pty=$(awk '/^pty/ {print $2}' "$terminal/sim.out")
control=$(awk '/^control/ {print $2}' "$terminal/sim.out")
"$build/tools/printersim/kestrune-printersim" > "$terminal/printer.out" &
printer_pid=$!
for _ in $(seq 50); do grep -q '^ready' "$terminal/printer.out" 2>/dev/null && break; sleep 0.1; done
printer_pty=$(awk '/^pty/ {print $2}' "$terminal/printer.out")
printer_control=$(awk '/^control/ {print $2}' "$terminal/printer.out")
export KESTRUNE_COM6=$pty KESTRUNE_COM5=$printer_pty KESTRUNE_INSTANCE=demo

control_line() {  # port command: prints the simulator's reply
  exec 3<>"/dev/tcp/127.0.0.1/$1"
  echo "$2" >&3
  local reply
  read -r reply <&3
  exec 3>&-
  echo "$reply"
}
board() { control_line "$control" "$*" >/dev/null; }  # one control command to the simulated board
checkout() { (cd "$terminal" && LD_LIBRARY_PATH="$terminal" ./kestrune-demo "$@"); }

echo "== A new terminal: the library writes its default configuration beside itself"
checkout stubs
cp "$terminal/DalvexKestrune.xml" "$terminal/default.xml"
head -n 4 "$terminal/default.xml" | tr -d '\r'

echo "== A KC1 terminal; its scale board is simulated on $pty (COM6)"
write_config KC1
checkout open
board set weight 01.235; checkout weigh "1.235 kg on the plate"
board set weight 15.045; checkout weigh "15.045 kg, the top of the range"
board set weight 15.100; checkout weigh "15.100 kg"
board set weight -0.020; checkout weigh "the plate lifted"
board set weight 00.750; checkout tare
checkout zero
board set mode silent; checkout weigh "the board is silent"
board set mode normal

echo "== A receipt on the KC1's printer, simulated on $printer_pty (COM5)"
checkout receipt
control_line "$printer_control" sync >/dev/null
echo "The printer received:"
control_line "$printer_control" decoded | sed -e 's/^ok //' | tr '|' '\n' | sed -e 's/^/  /'
checkout drawer
control_line "$printer_control" sync >/dev/null
echo "Drawer pulses sent by the printer: $(control_line "$printer_control" "count pulse" | sed 's/^ok //')"

echo "== A KB1 terminal: the cash drawer hangs on the scale board"
write_config KB1
checkout drawer
board set ack none; checkout drawer

echo "== The scale log ($terminal/Scalelog$(date +%Y-%m).txt), last lines"
tail -n 12 "$terminal"/Scalelog*.txt | tr -d '\r'

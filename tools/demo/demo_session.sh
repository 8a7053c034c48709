#!/usr/bin/env bash
# The demo's session on a built tree: starts a virtual terminal (kestrune-sim),
# then runs the example checkout against it step by step while the terminal
# puts things on the plate, and shows what the printer received.
#   demo_session.sh BUILD_DIR TERMINAL_DIR
set -euo pipefail
build=$1
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$dir"
mkdir -p "$dir/checkout"

sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

"$build/tools/sim/kestrune-sim" --no-stdin --dir "$dir" --model KC1 --paper 80 \
  --instance "${KESTRUNE_INSTANCE:-demo}" >"$dir/kestrune-sim.out" 2>"$dir/kestrune-sim.err" &
sim_pid=$!
for _ in $(seq 1 200); do
  grep -qx ready "$dir/kestrune-sim.out" 2>/dev/null && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$dir/kestrune-sim.err" >&2; exit 1; }
  sleep 0.05
done
# shellcheck disable=SC1091
source "$dir/kestrune.env"

terminal() {  # one command to the virtual terminal
  local reply
  exec 8<>"/dev/tcp/127.0.0.1/$KESTRUNE_SIM_CONTROL"
  echo "$*" >&8
  read -r reply <&8
  exec 8>&-
  echo "$reply"
}

# The library (loaded by its SONAME) reads its configuration beside itself;
# the checkout runs in its own folder, where the library also leaves its image
# working files.
cp "$build/libkestrune.so.0" "$build/kestrune-demo" "$dir/DalvexKestrune.xml" "$dir/checkout/"
checkout() { (cd "$dir/checkout" && LD_LIBRARY_PATH=. ./kestrune-demo "$@"); }

echo "== A virtual KC1 terminal with an 80 mm printer: scale on $KESTRUNE_COM6, printer on $KESTRUNE_COM5"
echo "-- An empty box (0.250 kg) is put on the plate"
terminal plate 0.250 >/dev/null
checkout weigh "the empty box"
echo "-- The box is tared"
checkout tare
echo "-- 1.235 kg of apples go into the box: 1.485 kg on the plate"
terminal plate 1.485 >/dev/null
checkout weigh "the apples, net"
echo "-- The receipt: logo, three text sizes, centred lines, cut"
checkout receipt "$here/logo.bmp" 42
echo "-- The cash drawer"
checkout drawer

terminal printer sync >/dev/null
terminal printer decoded | sed 's/^ok //' | tr '|' '\n' | grep -vx 'status 2' >"$dir/printer-decoded.txt"
echo "== The printer received (also in $dir/printer-decoded.txt):"
sed 's/^/  /' "$dir/printer-decoded.txt"
terminal quit >/dev/null
wait "$sim_pid" 2>/dev/null || true
sim_pid=""
if ls "$dir"/session/receipt-*.png >/dev/null 2>&1; then
  echo "== Receipt pictures and the session page: $dir/session (open $dir/session/index.html)"
else
  echo "== The receipts as the printer decoded them: $dir/printer-decoded.txt"
fi

#!/usr/bin/env bash
# kestrune-sim: what it writes at start, its commands, and that every way of
# ending it (quit, end of input, SIGINT, SIGTERM, and its own death) leaves no
# simulator, link, USB tree or Wine link behind.
#   sim_test.sh <kestrune-sim>
set -uo pipefail
sim=$1
work=$(mktemp -d)
trap 'sim_stop; rm -rf "$work"' EXIT
# shellcheck source=sim_session.sh
source "$(dirname "$0")/sim_session.sh"

# leftovers DIR: the processes, links and trees of a terminal still there.
leftovers() {
  pgrep -af -- "$1/" || true
  find "$1" \( -type l -o -name usb -o -name kestrune.env \) 2>/dev/null
}

echo "== start: variables, configuration, links"
mkdir -p "$work/wine/dosdevices"
ln -s /dev/ttyS4 "$work/wine/dosdevices/com6"  # a real port's link, put back at the end
ln -s /dev/pts/999 "$work/wine/dosdevices/com5"  # left by a killed run: dropped
sim_start kc1 --model KD1 --paper 58 --wine-prefix "$work/wine" --instance cli-sim-test
d=$sim_dir
expect_match "stdout" "$(cat "$work/kc1.out")" \
  "^export KESTRUNE_COM6='$d/com6'
export KESTRUNE_COM5='$d/com5'
export KESTRUNE_INSTANCE='cli-sim-test'
export KESTRUNE_SIM_DIR='$d'
export KESTRUNE_SIM_CONTROL=[0-9]+
dir $d
config $d/DalvexKestrune.xml
env $d/kestrune.env
session $d/session
control [0-9]+
ready$"
[ "$KESTRUNE_COM6" = "$d/com6" ] || fail "the env file: KESTRUNE_COM6=$KESTRUNE_COM6"
config=$(tr -d '\r' <"$d/DalvexKestrune.xml")
for element in '<Model>KD1</Model>' '>COM6</PortName>' '>COM5</PortName>' '>58mm</PaperWidth>' \
  '>Disable</PrinterStatus>' ">$d/Scalelog.txt</logFileName>" '>Enable</AutoCenter40>'; do
  [[ $config == *"$element"* ]] || fail "the configuration has no $element"
done
for port in 5 6; do
  [ -c "$(readlink -f "$d/com$port")" ] || fail "$d/com$port is no device"
  [ "$(readlink "$work/wine/dosdevices/com$port")" = "$d/com$port" ] || fail "Wine's com$port"
done

echo "== commands"
command_cases=(
  "weight 1.235|ok|scale state|weight=01.235"
  "weight -0.02|ok|scale state|weight=-0.020"
  "lift|ok|scale state|weight=00.000"
  "weight 100|error|scale state|weight=00.000"
  "weight 1.2345|error|state|plate=0.000"
  "weight heavy|error|state|mode=normal"
  "silent|ok|state|mode=silent"
  "garbled|ok|state|mode=noise"
  "normal|ok|state|mode=normal"
  "cover open|ok|printer state|status=16"
  "paper out|ok|printer state|status=36"
  "cover close|ok|printer state|status=32"
  "paper in|ok|printer state|status=12"
  "cover ajar|error|state|cover=closed"
  "unplug scale|ok|state|scale=unplugged"
  "unplug scale|error|state|scale=unplugged"
  "plate 2|ok|scale state|weight=02.000"
  "replug scale|ok|scale state|weight=02.000"
  "unplug printer|ok|state|printer=unplugged"
  "cover open|ok|state|cover=open"
  "replug printer|ok|printer state|status=16"
  "replug printer|error|state|printer=plugged"
  "unplug drawer|error|state|scale=plugged"
  "dance|error|state|ok model=KD1 width=58"
)
for row in "${command_cases[@]}"; do
  IFS='|' read -r command reply query shows <<<"$row"
  expect_match "$command" "$(sim_cmd "$command")" "^$reply"
  expect_match "$command, then $query" "$(sim_cmd "$query")" "$shows"
  # An unplugged device has no link.
  for device in scale printer; do
    port=$([ $device = scale ] && echo 6 || echo 5)
    if [[ $(sim_cmd state) == *"$device=unplugged"* ]]; then
      [ ! -e "$d/com$port" ] || fail "$command: the unplugged $device's link stays"
    else
      [ -c "$(readlink -f "$d/com$port")" ] || fail "$command: the $device has no device"
    fi
  done
done
[ -c "$(readlink -f "$d/com6")" ] || fail "the replugged scale has no link"

echo "== the plate and the board's tare and zero, as the library sends them"
board_line() {  # bytes on the scale's line, as the library writes them
  printf '%b' "$1" >"$d/com6"
  sim_ok scale sync
}
sim_ok plate 0.350
board_line 'PAUSE\r\nTARE\r\nRESUME\r\n'
sim_ok plate 1.585
expect_match "the goods in the tared box" "$(sim_cmd scale state)" ' weight=01\.235 tare=00\.350 '
sim_ok lift
expect_match "the plate emptied" "$(sim_cmd scale state)" ' weight=-0\.350 tare=00\.350 '
board_line 'PAUSE\r\nZERO\r\n\r\nYTARE00.000\r\nRESUME\r\n'
expect_match "zeroed, no tare" "$(sim_cmd scale state)" ' weight=00\.000 tare=00\.000 .* load=0\.000 zero=0\.000$'
expect_match "state" "$(sim_cmd state)" ' plate=0\.000 '
sim_cmd quit >/dev/null
wait "$sim_pid" || fail "kestrune-sim ended with $? after quit"
sim_pid=""
[ -z "$(leftovers "$d")" ] || fail "left after quit: $(leftovers "$d")"
[ "$(readlink "$work/wine/dosdevices/com6")" = /dev/ttyS4 ] || fail "Wine's com6 was not put back"
[ ! -e "$work/wine/dosdevices/com5" ] && [ ! -L "$work/wine/dosdevices/com5" ] ||
  fail "Wine's com5 is still there"
[ -f "$d/DalvexKestrune.xml" ] || fail "the configuration was removed"

echo "== a USB printer"
sim_start usb-printer --printer usb
[ -e "$sim_dir/usb/sys/class/usbmisc/lp0" ] || fail "no USB tree"
[ "$KESTRUNE_SYSFS_ROOT" = "$sim_dir/usb/sys" ] || fail "KESTRUNE_SYSFS_ROOT=$KESTRUNE_SYSFS_ROOT"
[[ $(tr -d '\r' <"$sim_dir/DalvexKestrune.xml") == *'>USB</PortName>'* ]] || fail "not USB"
# Without a Wine prefix the Linux library is pointed at the terminal's file.
grep -qxF "export KESTRUNE_CONFIG='$sim_dir/DalvexKestrune.xml'" "$sim_dir/kestrune.env" ||
  fail "the env file names no configuration: $(cat "$sim_dir/kestrune.env")"
sim_ok unplug printer
[ ! -e "$sim_dir/usb" ] || fail "the USB tree stays while unplugged"
sim_ok replug printer
[ -e "$sim_dir/usb/dev/usb/lp0" ] || fail "no USB node after the replug"
sim_stop
[ -z "$(leftovers "$sim_dir")" ] || fail "left after SIGTERM: $(leftovers "$sim_dir")"

echo "== every way to end it"
for way in quit eof SIGINT SIGTERM SIGHUP SIGKILL; do
  dir=$work/end-$way
  mkfifo "$work/in-$way"
  "$sim" --dir "$dir" <"$work/in-$way" >"$work/end-$way.out" 2>&1 &
  pid=$!
  exec 7>"$work/in-$way"
  for _ in $(seq 1 200); do grep -qx ready "$work/end-$way.out" && break; sleep 0.05; done
  case $way in
    quit) echo quit >&7 ;;
    eof) ;;
    SIG*) kill -"${way#SIG}" "$pid" ;;
  esac
  exec 7>&-
  status=0
  wait "$pid" 2>/dev/null || status=$?
  [ "$status" = "$([ "$way" = SIGKILL ] && echo 137 || echo 0)" ] || fail "$way: exit $status"
  # A killed launcher's children end on their own (and remove their links).
  for _ in $(seq 1 100); do [ -z "$(leftovers "$dir")" ] && break; sleep 0.05; done
  left=$(leftovers "$dir")
  [ "$way" = SIGKILL ] && left=$(grep -v kestrune.env <<<"$left")
  [ -z "$left" ] || fail "left after $way: $left"
done

echo "== bad command lines"
for line in "--model KZ9" "--paper 57" "--printer parallel" "--scale-port 0" \
  "--scale-port 5" "--dir" "extra"; do
  # shellcheck disable=SC2086
  out=$("$sim" $line 2>&1)
  rc=$?
  [ "$rc" = 2 ] || fail "kestrune-sim $line: exit $rc"
  expect_match "kestrune-sim $line" "$out" "^kestrune-sim: .*
usage: kestrune-sim"
done
"$sim" --help | grep -q '^usage: kestrune-sim' || fail "--help"
finish

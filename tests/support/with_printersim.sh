#!/usr/bin/env bash
# Runs a command with the receipt printer simulator on a pseudo-terminal:
#
#   with_printersim.sh <simulator> <n> [--usb] [simulator options] -- <command...>
#
# The command finds the printer on port COM<n>: KESTRUNE_COM<n> names the
# pseudo-terminal for the Linux library, and when the command is run by wine
# the Wine prefix's dosdevices/com<n> points to it for the time of the run (the
# old link, if any, is put back). With --usb the printer also appears as the
# USB printer lp0 in a tree of its own: KESTRUNE_SYSFS_ROOT and
# KESTRUNE_DEV_ROOT point the Linux library at it, KESTRUNE_PRINTERSIM_USB
# names its root. KESTRUNE_PRINTERSIM_CONTROL holds the simulator's control
# port, KESTRUNE_PRINTERSIM_PORT "COM<n>" and KESTRUNE_PRINTERSIM_PTY the
# pseudo-terminal. Exits with the command's status.
set -euo pipefail

usage() {
  echo "usage: $0 <simulator> <n> [--usb] [simulator options] -- <command...>" >&2
  exit 2
}

[ $# -ge 3 ] || usage
simulator=$1
port_number=$2
shift 2
work=$(mktemp -d)
usb_root=""
simulator_options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  if [ "$1" = "--usb" ]; then
    usb_root=$work/usb
    simulator_options+=(--usb-root "$usb_root")
  else
    simulator_options+=("$1")
  fi
  shift
done
[ "${1:-}" = "--" ] || usage
shift
[ $# -gt 0 ] || usage

simulator_pid=""
wine_link=""
old_target=""

cleanup() {
  if [ -n "$simulator_pid" ]; then
    kill -TERM "$simulator_pid" 2>/dev/null || true
    wait "$simulator_pid" 2>/dev/null || true
  fi
  # Whatever the simulator had to say (a sanitizer's report among it) is shown.
  if [ -s "$work/err" ]; then
    echo "printer simulator said:" >&2
    cat "$work/err" >&2
  fi
  if [ -n "$wine_link" ]; then
    rm -f "$wine_link"
    [ -z "$old_target" ] || ln -s "$old_target" "$wine_link"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Under Wine the COM port is one link in a prefix that other runs may share:
# take the port's lock (the same one the scale-board launcher takes) for the
# whole run.
case "$(basename "$1")" in
  wine | wine64 | wine32 | wine-stable)
    dosdevices=${WINEPREFIX:-$HOME/.wine}/dosdevices
    [ -d "$dosdevices" ] || { echo "no Wine prefix at ${dosdevices%/dosdevices}" >&2; exit 1; }
    exec 9>"$dosdevices/../.kestrune-com$port_number.lock"
    flock -w 600 9 || { echo "COM$port_number of the Wine prefix stays busy" >&2; exit 1; }
    wine_link=$dosdevices/com$port_number
    ;;
esac

# Neither the simulator nor the command (nor a Wine server it starts, which may
# outlive it) may inherit the lock.
"$simulator" "${simulator_options[@]}" >"$work/out" 2>"$work/err" 9>&- &
simulator_pid=$!
for _ in $(seq 1 200); do
  grep -qx ready "$work/out" && break
  if ! kill -0 "$simulator_pid" 2>/dev/null; then
    echo "printer simulator failed to start" >&2
    simulator_pid=""
    exit 1
  fi
  sleep 0.05
done
grep -qx ready "$work/out" || { echo "printer simulator did not get ready" >&2; exit 1; }
pty=$(sed -n 's/^pty //p' "$work/out")
control=$(sed -n 's/^control //p' "$work/out")

export "KESTRUNE_COM$port_number=$pty"
export KESTRUNE_PRINTERSIM_CONTROL=$control
export KESTRUNE_PRINTERSIM_PORT=COM$port_number
export KESTRUNE_PRINTERSIM_PTY=$pty
if [ -n "$usb_root" ]; then
  export KESTRUNE_PRINTERSIM_USB=$usb_root
  export KESTRUNE_SYSFS_ROOT=$usb_root/sys
  export KESTRUNE_DEV_ROOT=$usb_root/dev
fi
if [ -n "$wine_link" ]; then
  # A link to a real device is put back afterwards; one left behind by a run
  # that was killed points to a pseudo-terminal long gone and is dropped.
  old_target=$(readlink "$wine_link" || true)
  case "$old_target" in /dev/pts/*) old_target="" ;; esac
  ln -sfn "$pty" "$wine_link"
fi

status=0
"$@" 9>&- || status=$?
exit "$status"

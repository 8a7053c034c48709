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
# names its root. With --port-link the port is a link that the simulator
# keeps (its --link): it goes with an "unplug" and comes back with a "replug",
# so the same port name reaches the new pseudo-terminal. KESTRUNE_PRINTERSIM_CONTROL
# holds the simulator's control port, KESTRUNE_PRINTERSIM_PORT "COM<n>" and
# KESTRUNE_PRINTERSIM_PTY the pseudo-terminal. Exits with the command's status.
set -euo pipefail

sim_usage="<simulator> <n> [--usb] [simulator options] -- <command...>"
sim_label="printer simulator"
# Whatever the simulator had to say (a sanitizer's report among it) is shown.
sim_show_stderr=always
usb_root=""
port_link=""
sim_take_option() {
  if [ "$1" = "--port-link" ]; then
    port_link=yes
  elif [ "$1" = "--usb" ]; then
    usb_root=$work/usb
    simulator_options+=(--usb-root "$usb_root")
  else
    simulator_options+=("$1")
  fi
}
# shellcheck source=sim_launcher.sh
source "$(dirname "${BASH_SOURCE[0]}")/sim_launcher.sh"

sim_begin "$@"
if [ -n "$port_link" ]; then
  # Under Wine the prefix's own COM link, else a link of this run's.
  port_link=${wine_link:-$work/com$port_number}
  simulator_options+=(--link "$port_link")
fi
sim_start
[ -z "$port_link" ] || export "KESTRUNE_COM$port_number=$port_link"
export KESTRUNE_PRINTERSIM_CONTROL=$sim_control
export KESTRUNE_PRINTERSIM_PORT=COM$port_number
export KESTRUNE_PRINTERSIM_PTY=$sim_pty
if [ -n "$usb_root" ]; then
  export KESTRUNE_PRINTERSIM_USB=$usb_root
  export KESTRUNE_SYSFS_ROOT=$usb_root/sys
  export KESTRUNE_DEV_ROOT=$usb_root/dev
fi
sim_run

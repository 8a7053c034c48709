#!/usr/bin/env bash
# Runs a command with the scale-board simulator on a pseudo-terminal:
#
#   with_scalesim.sh <simulator> <n> [simulator options] -- <command...>
#
# The command finds the board on port COM<n>: KESTRUNE_COM<n> names the
# pseudo-terminal for the Linux library, and when the command is run by wine
# the Wine prefix's dosdevices/com<n> points to it for the time of the run (the
# old link, if any, is put back). KESTRUNE_SIM_CONTROL holds the simulator's
# control port and KESTRUNE_SIM_PORT "COM<n>". Exits with the command's status.
set -euo pipefail

sim_usage="<simulator> <n> [simulator options] -- <command...>"
sim_label="simulator"
# shellcheck source=sim_launcher.sh
source "$(dirname "${BASH_SOURCE[0]}")/sim_launcher.sh"

sim_begin "$@"
sim_start
export KESTRUNE_SIM_CONTROL=$sim_control
export KESTRUNE_SIM_PORT=COM$port_number
sim_run

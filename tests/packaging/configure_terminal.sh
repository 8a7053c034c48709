#!/usr/bin/env bash
# Writes the configuration for run_checkout.sh: the example configuration with
# the printer on COM5 (the scale board stays on COM6) and a line end after each
# small-font line.
#   configure_terminal.sh <example DalvexKestrune.xml> <output file>
set -euo pipefail
sed -e 's|>USB</PortName>|>COM5</PortName>|' -e 's|>Disable</Auto0D0A>|>Enable</Auto0D0A>|' "$1" >"$2"
grep -q '>COM5</PortName>' "$2" || { echo "$1: no USB printer port to replace" >&2; exit 1; }

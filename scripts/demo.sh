#!/usr/bin/env bash
# The virtual terminal: installs what is missing, builds the Linux library,
# the simulators and kestrune-sim, starts a simulated KC1 terminal and runs an
# example checkout against it through the library's C API: it weighs, tares,
# weighs again, prints a receipt with a logo and opens the drawer. The
# terminal's folder (configuration, logs, what the printer received, receipt
# pictures) stays in out/demo-terminal.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh" demo
source "$here/env.sh"

build=$out/demo
configure_linux "$build" -DKESTRUNE_TESTS=OFF -DKESTRUNE_BENCH=OFF
cmake --build "$build" -j "$jobs" --target "${demo_targets[@]}"
"$root/tools/demo/demo_session.sh" "$build" "$out/demo-terminal"

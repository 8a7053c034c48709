#!/usr/bin/env bash
# Runs one example checkout on the virtual terminal, the scale board on COM6
# with 1.235 kg on the plate and the printer on COM5, and checks what it said
# and what the printer received.
#   run_checkout.sh <scalesim> <printersim> -- <command...>
# The library the command loads must read a configuration with the printer on
# COM5 (configure_terminal.sh writes one).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 4 ] && [ "$3" = -- ] || { echo "usage: $0 <scalesim> <printersim> -- <command...>" >&2; exit 2; }
scalesim=$1
printersim=$2
shift 3
export KESTRUNE_INSTANCE=${KESTRUNE_INSTANCE:-packaging-checkout}
exec "$here/../support/with_scalesim.sh" "$scalesim" 6 --weight 01.235 -- \
  "$here/../support/with_printersim.sh" "$printersim" 5 -- "$here/checkout_session.sh" "$@"

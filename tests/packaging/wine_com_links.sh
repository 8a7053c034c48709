#!/usr/bin/env bash
# Points COM5 and COM6 of the Wine prefix at the simulators' pseudo-terminals
# (KESTRUNE_COM5, KESTRUNE_COM6) and runs the command; the caller holds the
# ports' locks and removes the links.
set -euo pipefail
dosdevices=$WINEPREFIX/dosdevices
ln -sfn "$KESTRUNE_COM5" "$dosdevices/com5"
ln -sfn "$KESTRUNE_COM6" "$dosdevices/com6"
exec "$@"

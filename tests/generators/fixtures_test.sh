#!/usr/bin/env bash
# The fixtures are what the pinned generators make: make_receipts.mjs run again
# with the generators that install.sh put in out/npm gives the same bytes.
# Skipped (77) where they are not installed (setup.sh installs them).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/env.sh"
generators=$out/npm
if [ ! -f "$generators/node_modules/.package-lock.json" ] || ! command -v node >/dev/null; then
  echo "no generators in $generators (tests/generators/install.sh installs them): skipped"
  exit 77
fi
if ! cmp -s "$here/package-lock.json" "$generators/package-lock.json"; then
  echo "FAIL: $generators holds other versions than package-lock.json: run install.sh" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node "$here/make_receipts.mjs" "$generators" "$work" || { echo "FAIL: make_receipts.mjs" >&2; exit 1; }
failures=0
for fixture in "$here"/fixtures/*.bin; do
  name=$(basename "$fixture")
  if cmp -s "$fixture" "$work/$name"; then
    echo "$name: as the generator makes it ($(wc -c <"$fixture") bytes)"
  else
    echo "FAIL: $name differs from what the generator makes now" >&2
    failures=$((failures + 1))
  fi
done
[ "$(ls "$work" | wc -l)" = "$(ls "$here"/fixtures/*.bin | wc -l)" ] ||
  { echo "FAIL: make_receipts.mjs makes other files than fixtures/ holds" >&2; failures=$((failures + 1)); }
[ "$failures" = 0 ]

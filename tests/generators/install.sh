#!/usr/bin/env bash
# Installs the ESC/POS generators of the receipt fixtures from the npm
# registry, at the versions package-lock.json pins, into out/npm (npm ci: the
# lock file as it stands, nothing else). Run by scripts/setup.sh; again by
# hand after a change of package.json (then commit the new lock file).
#   install.sh [--update]   --update: npm install, which rewrites the lock file
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/env.sh"
dir=$out/npm
mkdir -p "$dir"
cp "$here/package.json" "$dir/"
if [ "${1:-}" = --update ]; then
  (cd "$dir" && npm install --no-audit --no-fund)
  cp "$dir/package-lock.json" "$here/"
elif cmp -s "$here/package-lock.json" "$dir/package-lock.json" && [ -f "$dir/node_modules/.package-lock.json" ]; then
  : # installed from this lock file already
else
  cp "$here/package-lock.json" "$dir/"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "ESC/POS generators in $dir: $(cd "$dir" && npm ls --depth=0 --parseable 2>/dev/null | tail -n +2 | xargs -n1 basename | tr '\n' ' ')"

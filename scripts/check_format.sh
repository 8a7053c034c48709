#!/usr/bin/env bash
# Fails when a C or C++ file of the repository differs from what clang-format
# makes of it with the repository's .clang-format, or when a tracked file
# names a piece of something with the one word this project does not use.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h' '*.inc')
clang-format --dry-run --Werror "${files[@]}"
echo "Formatting: ${#files[@]} files as .clang-format says."

# Words: what is cut into pieces is a split, a half, a piece or a segment here.
# The word is put together from its letters, so that this script passes too.
refused=$(printf '%s' p a r t)
capital=${refused^}
if git grep -n -I -i -w -E "${refused}s?" -- . ||
  git grep -n -I -E "${capital}s?[A-Z]|[a-z]${capital}s?\b" -- .; then
  echo "Words: say split, half, piece or segment instead." >&2
  exit 1
fi
echo "Words: none of the refused word in $(git ls-files | wc -l) files."

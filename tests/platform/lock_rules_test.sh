#!/usr/bin/env bash
# The lock annotations hold: each file of lock_rules/ is compiled with the
# library's thread-safety check. kept_rules.cpp must compile clean; every other
# file breaks one rule and must fail with the diagnostic its "expect:" line
# names, so that an annotation that is lost or wrong is noticed.
#   lock_rules_test.sh COMPILER SOURCE_DIR INCLUDE_DIR...
set -uo pipefail
compiler=$1 folder=$(dirname "$0")/lock_rules
shift
includes=()
for dir in "$@"; do includes+=(-I "$dir"); done
check=(-std=c++20 -fsyntax-only -DKESTRUNE_BUILDING -Wthread-safety -Wthread-safety-beta
  -Werror=thread-safety -Werror=thread-safety-beta "${includes[@]}")
failed=0
for file in "$folder"/*.cpp; do
  name=$(basename "$file")
  output=$("$compiler" "${check[@]}" "$file" 2>&1)
  status=$?
  if [ "$name" = kept_rules.cpp ]; then
    if [ "$status" -ne 0 ]; then
      echo "FAIL $name: does not compile clean:"; echo "$output"; failed=1
    else
      echo "ok   $name: clean"
    fi
    continue
  fi
  expected=$(sed -n 's|^// expect: ||p' "$file")
  if [ "$status" -eq 0 ]; then
    echo "FAIL $name: compiled, expected: $expected"; failed=1
  elif ! grep -qF -- "$expected" <<<"$output" || grep -q "fatal error" <<<"$output"; then
    echo "FAIL $name: not the expected diagnostic ($expected):"; echo "$output"; failed=1
  else
    echo "ok   $name: $expected"
  fi
done
exit "$failed"

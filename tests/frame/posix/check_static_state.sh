#!/bin/sh
# The library has no static constructor or destructor of its own besides its
# load and exit functions: no initialiser of a namespace-scope object, no
# destructor registered with the C++ runtime, no function-local static with a
# guard. Hosts that exit without unloading it run those on their own schedule.
# Usage: check_static_state.sh LIBRARY
set -eu
library=$1
symbols=$(nm -C "$library") || { echo "cannot read the symbols of $library"; exit 1; }
if [ -z "$symbols" ]; then
  echo "$library has no symbol table to check"
  exit 1
fi
found=$(printf '%s\n' "$symbols" | grep -E '_GLOBAL__sub_I|__cxa_atexit|guard variable for' || true)
if [ -n "$found" ]; then
  echo "static state with a constructor or destructor:"
  printf '%s\n' "$found"
  exit 1
fi

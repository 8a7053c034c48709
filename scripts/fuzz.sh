#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers) in out/fuzz and runs each for a set time, then prints the
# executions and crashes of each target. Fails when any target crashed, leaked
# or tripped a sanitizer.
#   fuzz.sh [-t seconds] [-j processes] [-a] [-b] [target...]
#     -t  seconds per target (default 3600)
#     -j  fuzzing processes per target, sharing one corpus (default 1)
#     -a  all targets at the same time instead of one after the other
#     -b  build the targets only
#   fuzz.sh --long [-p processors] [-t seconds] [target...]
#     every target to 10 million executions, one process each, as many at a
#     time as -p says (default all processors); -t stops a target earlier.
#     Prints a Markdown table of the executions, the rate, the coverage
#     (libFuzzer's edges and features) and the findings, also kept in
#     out/fuzz-long.md, for docs/testing.md.
# The corpus grows in out/fuzz-corpus/<target>; the seeds in fuzz/corpus stay
# as committed. Inputs that crashed are kept in out/fuzz-artifacts/<target>.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"
seconds=3600
processes=1
together=""
build_only=""
long=""
long_runs=10000000
pool=$(nproc)
if [ "${1:-}" = --long ]; then
  long=1
  seconds=0  # no limit unless -t gives one
  shift
fi
while getopts "t:j:p:ab" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) processes=$OPTARG ;;
    p) pool=$OPTARG ;;
    a) together=1 ;;
    b) build_only=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

build=$out/fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRUNE_FUZZ=ON -DKESTRUNE_TESTS=OFF -DKESTRUNE_BENCH=OFF >/dev/null
cmake --build "$build" --target kestrune_fuzz_targets -j "$jobs"
[ -z "$build_only" ] || exit 0

# Configuration files and logs go to a private temporary tree; on tmpfs the
# syncs of the configuration writer cost nothing.
scratch=$(mktemp -d "${KESTRUNE_FUZZ_TMP:-/dev/shm}/kestrune-fuzz.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

run_target() {  # name corpus dict [option...]
  local name=$1 seeds=$2 dict=$3 i
  shift 3
  local corpus=$out/fuzz-corpus/$name artifacts=$out/fuzz-artifacts/$name logs=$scratch/logs-$name
  mkdir -p "$corpus" "$artifacts" "$logs"
  local options=(-max_total_time="$seconds" -timeout=25 -print_final_stats=1
    -artifact_prefix="$artifacts/")
  [ -z "$long" ] || options+=(-runs="$long_runs")
  [ "$dict" = - ] || options+=(-dict="$dict")
  options+=("$@")
  local pids=() pid failed=0 began
  began=$(date +%s)
  for ((i = 0; i < processes; i++)); do
    "$build/fuzz/${name}_fuzz" "${options[@]}" "$corpus" "$seeds" </dev/null >"$logs/$i.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  local runs=0 crashes=0 n
  for log in "$logs"/*.log; do
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    runs=$((runs + ${n:-0}))
    if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|fuzz expectation failed' "$log"; then
      crashes=$((crashes + 1))
      echo "--- $name: $log" >&2
      grep -m1 -A30 -E 'ERROR:|runtime error:|fuzz expectation failed' "$log" >&2 || true
    fi
  done
  [ "$failed" -eq 0 ] || [ "$crashes" -gt 0 ] || crashes=1
  if [ -n "$long" ]; then
    long_row "$name" "$runs" "$crashes" "$logs/0.log" "$corpus" $(($(date +%s) - began)) \
      >"$scratch/long-$name"
  else
    printf '%-16s %12d executions in %ss x %d  %d crashes\n' "$name" "$runs" "$seconds" "$processes" "$crashes"
  fi
  [ "$crashes" -eq 0 ]
}

# One row of the --long table: executions, time, rate, coverage at the end,
# the corpus, findings.
long_row() {  # name runs crashes log corpus seconds
  local name=$1 runs=$2 crashes=$3 log=$4 corpus=$5 time=$6 rate last cov ft reached
  rate=$((runs / (time > 0 ? time : 1)))
  last=$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -n1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  reached=yes
  [ "$runs" -ge "$long_runs" ] || reached="no: stopped at the time limit"
  printf '| `%s` | %d | %s | %d s | %d/s | %s edges, %s features | %d inputs | %d |\n' "$name" "$runs" \
    "$reached" "$time" "$rate" "${cov:-?}" "${ft:-?}" "$(find "$corpus" -type f | wc -l)" "$crashes"
}

status=0
runs=()
while read -r name seeds dict extra; do
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  # shellcheck disable=SC2086  # the options are words
  if [ -n "$long" ]; then
    # At most `pool` targets at a time: the next one starts when one ends.
    while [ "$(jobs -rp | wc -l)" -ge "$pool" ]; do wait -n || status=1; done
    run_target "$name" "$seeds" "$dict" $extra &
  elif [ -n "$together" ]; then
    run_target "$name" "$seeds" "$dict" $extra &
    runs+=($!)
  else
    run_target "$name" "$seeds" "$dict" $extra || status=1
  fi
done <"$build/fuzz/targets.txt"
for run in "${runs[@]}"; do wait "$run" || status=1; done
if [ -n "$long" ]; then
  while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || status=1; done
  {
    echo "| Target | Executions | 10 M reached | Time | Rate | Coverage at the end | Corpus | Crashes, leaks, sanitizer reports |"
    echo "|---|---|---|---|---|---|---|---|"
    cat "$scratch"/long-* 2>/dev/null
  } | tee "$out/fuzz-long.md"
fi
exit $status

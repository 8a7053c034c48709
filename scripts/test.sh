#!/usr/bin/env bash
# Installs what is missing, builds the Linux library and the 32-bit Windows DLL,
# and runs every test: Linux natively (plain, then with AddressSanitizer and
# UndefinedBehaviorSanitizer, then with ThreadSanitizer) and Windows under Wine;
# each fuzz target runs for 20 s (KESTRUNE_FUZZ_SECONDS) under libFuzzer.
#
#   test.sh                   every stage (what CI runs)
#   test.sh --quick           the Linux build and its tests (--only linux)
#   test.sh --only a,b        only these stages; --skip a,b: all but these
#   test.sh --list            the stages, a line each
#
# The stages (docs/testing.md):
#   format     the sources as .clang-format says
#   linux      the Linux build (out/linux) and its tests
#   setup      what the builds use comes from what setup.sh installs
#   leaks      1000 load/unload cycles in one process under valgrind
#   soak       a simulated checkout day with devices unplugged and replugged
#   asan       the tests with AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan       the tests with ThreadSanitizer
#   fuzz       each fuzz target for KESTRUNE_FUZZ_SECONDS (20)
#   wine       the Windows build and its tests under Wine
#   wine64     the x64 DLL under 64-bit Wine: the tests that differ by bitness,
#              a 32-bit and a 64-bit checkout on one terminal, and its kit
#   packaging  the Debian packages, a staged install, the packages in a fresh
#              Debian root used as an ordinary user, and the Windows kit
#   arm64      the arm64 packages, and the library's own tests under qemu-user
#   armhf      the same for armhf
#
# The trees build one after the other in the background at the lowest
# priority (scripts/build_trees.sh); a stage starts as soon as its tree is
# built. The tests mostly wait on devices and timers, so they run beside the
# next build, and beside each other where they share nothing: the four test
# suites (linux, asan, tsan, wine) and the fuzzers run one at a time, and not
# beside the valgrind loop and the soak, which keep the processors busy (the
# suites' timed exchanges with the simulators need them); the two stages that
# use the Wine prefix (wine, packaging) run one at a time. Each stage's output
# goes to out/test-run/STAGE.log and is shown when the stage ends.
#
# KESTRUNE_JOBS: build jobs (all processors); KESTRUNE_TEST_JOBS: tests at a
# time in a suite (twice the processors and 4 more, 8 to 16);
# KESTRUNE_SOAK_SECONDS (120), KESTRUNE_FUZZ_SECONDS (20).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

all_stages=(format linux setup leaks soak asan tsan fuzz wine wine64 packaging arm64 armhf)
usage() {
  echo "usage: $0 [--quick | --only STAGE,... | --skip STAGE,...] [--list]" >&2
  echo "stages: ${all_stages[*]}" >&2
  exit 2
}
known_stage() { [[ " ${all_stages[*]} " == *" $1 "* ]]; }
stage_list() {  # comma list: checked, a word each
  local stage
  for stage in ${1//,/ }; do
    known_stage "$stage" || { echo "no stage $stage" >&2; usage; }
    echo "$stage"
  done
}
declare -A selected=()
for stage in "${all_stages[@]}"; do selected[$stage]=1; done
while [ $# -gt 0 ]; do
  case $1 in
    --quick) set -- --only linux "${@:2}" ;;
    --only)
      [ $# -ge 2 ] || usage
      selected=()
      for stage in $(stage_list "$2"); do selected[$stage]=1; done
      shift 2
      ;;
    --skip)
      [ $# -ge 2 ] || usage
      for stage in $(stage_list "$2"); do unset "selected[$stage]"; done
      shift 2
      ;;
    --list) printf '%s\n' "${all_stages[@]}"; exit 0 ;;
    *) usage ;;
  esac
done
stages=()
for stage in "${all_stages[@]}"; do [ -z "${selected[$stage]:-}" ] || stages+=("$stage"); done
[ "${#stages[@]}" -gt 0 ] || { echo "no stage left to run" >&2; exit 2; }

"$here/setup.sh"
source "$here/env.sh"
test_jobs=${KESTRUNE_TEST_JOBS:-$((2 * jobs + 4 < 8 ? 8 : 2 * jobs + 4 > 16 ? 16 : 2 * jobs + 4))}

# What each stage needs built first, and which stages may not run together.
declare -A stage_tree=([linux]=linux [setup]=linux [leaks]=linux [soak]=linux [asan]=asan
  [tsan]=tsan [fuzz]=fuzz [wine]=windows [wine64]="windows windows64" [packaging]="windows packaging"
  [arm64]=arm64 [armhf]=armhf)
# A group's stages run one at a time; a stage waits for every running stage
# that has one of its groups. The suites wait for each other and for the
# valgrind loop and the soak, which keep the processors busy; those two run
# together.
declare -A stage_group=([linux]="suite leaks soak" [asan]="suite leaks soak"
  [tsan]="suite leaks soak" [wine]="suite leaks soak wine" [fuzz]="suite leaks soak"
  [wine64]="suite leaks soak" [leaks]=leaks [soak]=soak [packaging]=wine
  [arm64]="suite leaks soak" [armhf]="suite leaks soak")
declare -A stage_title=([format]="Formatting" [linux]="Linux"
  [setup]="Set-up packages"
  [leaks]="Leaks: 1000 load/unload cycles in one process under valgrind"
  [soak]="Soak: a simulated checkout day with devices unplugged and replugged"
  [asan]="Linux, address and undefined-behaviour sanitizers" [tsan]="Linux, thread sanitizer"
  [fuzz]="Fuzzing" [wine]="Windows under Wine" [wine64]="x64 Windows under 64-bit Wine"
  [packaging]="Packaging"
  [arm64]="arm64 packages, the library's tests under qemu-user"
  [armhf]="armhf packages, the library's tests under qemu-user")

run_suite() {  # dir
  # A virtual terminal's KESTRUNE_CONFIG in the shell would lead every test's
  # library away from the file the test gives it.
  (cd "$1" && env -u KESTRUNE_CONFIG ctest --output-on-failure -j "$test_jobs" --timeout 600 -LE valgrind)
}

stage_format() { "$here/check_format.sh"; }
# The as_user tests run as kestrune-tester: the tests' sources and the tree
# readable for every user, and each folder above them open to pass through
# (a clone under /root is not); what is opened is said.
readable_for_test_user() {  # dir...
  [ "$(id -u)" = 0 ] || return 0
  chmod -R o+rX "$@"
  local dir
  for dir in "$@"; do
    dir=$(dirname "$(realpath "$dir")")
    while [ "$dir" != / ]; do
      if [ $((0$(stat -c %a "$dir") & 1)) = 0 ]; then
        chmod o+x "$dir" && echo "opened $dir for the tests as an ordinary user (o+x)"
      fi
      dir=$(dirname "$dir")
    done
  done
}
stage_linux() {
  readable_for_test_user "$root/tests" "$out/linux"
  run_suite "$out/linux"
}
# What each build uses must come from what setup.sh installs: the demo's
# configuration and targets from `setup.sh demo`, the full builds from all of it.
stage_setup() {
  configure_linux "$out/demo-config" -DKESTRUNE_TESTS=OFF -DKESTRUNE_BENCH=OFF
  "$root/tests/packaging/setup_packages_test.sh" demo "$out/demo-config"
  "$root/tests/packaging/setup_packages_test.sh" demo "$out/linux" "${demo_targets[@]}"
  "$root/tests/packaging/setup_packages_test.sh" full "$out/linux"
}
stage_leaks() { (cd "$out/linux" && ctest -L valgrind --output-on-failure --timeout 900); }
stage_soak() { "$here/soak.sh" --seconds "${KESTRUNE_SOAK_SECONDS:-120}"; }
stage_asan() {
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 run_suite "$out/linux-asan"
}
stage_tsan() { TSAN_OPTIONS=halt_on_error=1 run_suite "$out/linux-tsan"; }
stage_fuzz() { "$here/fuzz.sh" -t "${KESTRUNE_FUZZ_SECONDS:-20}"; }
stage_wine() {
  run_suite "$out/windows"
  "$root/tests/packaging/setup_packages_test.sh" full "$out/windows"
}
# The x64 tree in its own prefix: the bitness tests (all of them when the tree
# was built whole, KESTRUNE_WINDOWS64_ALL=1), its kit, and the setup check of
# that build.
stage_wine64() {
  local labels=(-L bitness)
  [ "${KESTRUNE_WINDOWS64_ALL:-}" != 1 ] || labels=()
  (cd "$out/windows64" && WINEPREFIX=$wine64_prefix_dir ctest --output-on-failure -j "$test_jobs" \
    --timeout 600 -LE valgrind "${labels[@]}")
  WINEPREFIX=$wine64_prefix_dir "$root/tests/packaging/packaging_test.sh" "$out/windows64" kit
  "$root/tests/packaging/setup_packages_test.sh" full "$out/windows64"
}
# The Debian packages made as the README says: a Debian package build's flags,
# all hardening on (scripts/build_packages.sh).
# The fresh root waits mostly on the mirror and on dpkg, in a root of its own:
# it runs beside the others, and its output follows theirs.
stage_packaging() {
  local fresh_log=$run_dir/packaging-fresh-root.log fresh status=0
  "$root/tests/packaging/packaging_test.sh" "$out/packaging" fresh-root >"$fresh_log" 2>&1 &
  fresh=$!
  "$root/tests/packaging/packaging_test.sh" "$out/packaging" staging
  "$root/tests/packaging/packaging_test.sh" "$out/packaging" debian
  # The packages' own programs: this tree also builds the benchmarks (--werror).
  "$root/tests/packaging/setup_packages_test.sh" packages "$out/packaging" kestrune kestrune-scalesim \
    kestrune-printersim kestrune-receipt kestrune-cli kestrune-sim
  "$root/tests/packaging/packaging_test.sh" "$out/windows" kit
  wait "$fresh" || status=$?
  cat "$fresh_log"
  return "$status"
}

# The packages of another architecture, then the library's own tests of its
# tree (build_packages.sh --tests builds those alone) under qemu-user: run by
# the kernel through binfmt_misc where qemu-user-binfmt can be registered, so
# that the tests' simulators and second processes are the target's too;
# otherwise only the tests that start no second program of the target run,
# each under the emulator that CTest puts in front of it. Python on this
# machine cannot load the target's library: the ctypes host runs natively.
stage_cross() {  # arch
  local tree=$out/packaging-$1 qemu=aarch64 folder names
  [ "$1" = armhf ] && qemu=arm
  "$root/tests/packaging/cross_packages_test.sh" "$tree" "$1"
  "$root/tests/packaging/setup_packages_test.sh" full "$tree"
  names=$(for folder in platform frame config serial scale printer bitmap; do
    ctest --test-dir "$tree/tests/$folder" -N | sed -n 's/^ *Test *#[0-9]*: //p'
  done | paste -sd'|')
  # qemu-user 7.2 aborts in the child of a fork from a process with threads
  # (its own assertions, in cpu_exec and the plugin hooks): the fork test is
  # qemu's failure there, not the library's, and runs natively only.
  local left_out='printer_fork_test|printer_fork_test_as_user' only=()
  if qemu_binfmt "$qemu"; then
    echo "qemu-$qemu runs the target's programs (binfmt_misc)"
  else
    echo "binfmt_misc cannot be registered here: only the tests that start no second program" \
      "of the target, each under qemu-$qemu"
    only=(-LE 'scalesim|printersim')
    left_out+='|frame_library_test|frame_core_test|.*_as_user'
  fi
  only+=(-E "^($left_out)\$")
  (cd "$tree" && GTEST_FILTER='-Modes/CtypesHost.*' ctest --output-on-failure -j "$test_jobs" \
    --timeout 600 -R "^($names)\$" "${only[@]}")
}
qemu_binfmt() {  # qemu architecture (aarch64, arm): registered and enabled, or can be
  local entry=/proc/sys/fs/binfmt_misc/qemu-$1
  if [ ! -f /proc/sys/fs/binfmt_misc/status ]; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || return 1
  fi
  [ "$(head -n1 "$entry" 2>/dev/null)" = enabled ] ||
    update-binfmts --enable "qemu-$1" >/dev/null 2>&1 || return 1
  [ "$(head -n1 "$entry" 2>/dev/null)" = enabled ]
}
stage_arm64() { stage_cross arm64; }
stage_armhf() { stage_cross armhf; }

# The trees, in the order the stages want them.
trees=()
for tree in linux asan tsan fuzz windows windows64 arm64 armhf packaging; do
  for stage in "${stages[@]}"; do
    if [[ " ${stage_tree[$stage]:-} " == *" $tree "* ]]; then
      trees+=("$tree")
      break
    fi
  done
done

run_dir=$out/test-run
rm -rf "$run_dir"
mkdir -p "$run_dir"
builder=""
declare -A running=() started=() finished=()
# Every background job has a process group of its own (set -m): an interrupt
# or a failure ends it whole, simulators and compilers included.
stop_all() {
  local pid
  for pid in $builder "${running[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_all EXIT
trap 'exit 130' INT TERM

if [ "${#trees[@]}" -gt 0 ]; then
  echo "== Building ${trees[*]} in the background (logs: $run_dir/build-TREE.log)"
  set -m
  nice -n 19 "$here/build_trees.sh" --status "$run_dir" "${trees[@]}" &
  builder=$!
  set +m
fi

tree_state() {  # tree: built, failed, building, or unbuilt (the builds stopped before it)
  local file=$run_dir/build-$1.status
  if [ -f "$file" ]; then
    [ "$(cat "$file")" = 0 ] && echo built || echo failed
  elif [ -n "$builder" ] && kill -0 "$builder" 2>/dev/null; then
    echo building
  else
    echo unbuilt
  fi
}
declare -A tree_shown=()
show_tree() {  # tree: once built or failed, what it said
  [ -z "${tree_shown[$1]:-}" ] || return 0
  tree_shown[$1]=1
  local log=$run_dir/build-$1.log
  case $(tree_state "$1") in
    built)
      echo "== Built $1 ($(grep -c 'warning:' "$log" || true) warnings)"
      grep -A3 'warning:' "$log" || true
      ;;
    failed)
      echo "== Building $1 failed; the end of $log:" >&2
      tail -n 80 "$log" >&2
      ;;
  esac
}

ready() {  # stage: its trees built, no stage of its groups running
  local tree group other
  for tree in ${stage_tree[$1]:-}; do [ "$(tree_state "$tree")" = built ] || return 1; done
  for group in ${stage_group[$1]:-}; do
    for other in "${!running[@]}"; do
      [[ " ${stage_group[$other]:-} " != *" $group "* ]] || return 1
    done
  done
}
# A stage runs in the background, its own one inside it (errexit holds there),
# and leaves its exit status in STAGE.status when it ends.
run_stage() {  # stage
  local status=0
  "stage_$1" >"$run_dir/$1.log" 2>&1 </dev/null &
  wait $! || status=$?
  echo "$status" >"$run_dir/$1.status.new"
  mv "$run_dir/$1.status.new" "$run_dir/$1.status"
}
start_stage() {  # stage
  set -m
  run_stage "$1" &
  running[$1]=$!
  set +m
  started[$1]=$SECONDS
}
failures=()
finish_stage() {  # stage
  local status
  wait "${running[$1]}" || true
  status=$(cat "$run_dir/$1.status")
  unset "running[$1]"
  finished[$1]=$((SECONDS - started[$1]))
  echo "== ${stage_title[$1]} ($1, ${finished[$1]} s)"
  cat "$run_dir/$1.log"
  if [ "$status" -ne 0 ]; then
    echo "== $1 failed (exit status $status)" >&2
    failures+=("$1")
  fi
}

pending=("${stages[@]}")
while [ "${#pending[@]}" -gt 0 ] || [ "${#running[@]}" -gt 0 ]; do
  if [ "${#failures[@]}" -eq 0 ]; then
    for tree in "${trees[@]}"; do [ "$(tree_state "$tree")" = building ] || show_tree "$tree"; done
  fi
  for stage in "${!running[@]}"; do
    [ ! -f "$run_dir/$stage.status" ] || finish_stage "$stage"
  done
  # After a failure no stage starts; the running ones end.
  if [ "${#failures[@]}" -gt 0 ]; then
    pending=()
    [ -z "$builder" ] || kill -TERM -- "-$builder" 2>/dev/null || true
  fi
  left=()
  for stage in "${pending[@]}"; do
    blocked=""
    for tree in ${stage_tree[$stage]:-}; do
      case $(tree_state "$tree") in failed | unbuilt) blocked=1 ;; esac
    done
    if [ -n "$blocked" ]; then
      failures+=("$stage")
      echo "== $stage not run: its tree did not build" >&2
    elif ready "$stage"; then
      start_stage "$stage"
    else
      left+=("$stage")
    fi
  done
  pending=("${left[@]}")
  [ "${#pending[@]}" -eq 0 ] && [ "${#running[@]}" -eq 0 ] || sleep 1
done
[ -z "$builder" ] || wait "$builder" 2>/dev/null || true
builder=""
command -v wineserver >/dev/null && wineserver -k >/dev/null 2>&1 || true
command -v wineserver >/dev/null && WINEPREFIX=$wine64_prefix_dir wineserver -k >/dev/null 2>&1 || true

echo "== Times (s): $(for stage in "${stages[@]}"; do printf '%s %s  ' "$stage" "${finished[$stage]:--}"; done)"
echo "== Total: $SECONDS s"
if [ "${#failures[@]}" -gt 0 ]; then
  echo "Failed: ${failures[*]}" >&2
  exit 1
fi
if [ "${#stages[@]}" -eq "${#all_stages[@]}" ]; then
  echo "All tests passed."
else
  echo "Passed: ${stages[*]}"
fi

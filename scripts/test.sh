#!/usr/bin/env bash
# Installs what is missing, builds the Linux library and the 32-bit Windows DLL,
# and runs every test: Linux natively (plain, then with AddressSanitizer and
# UndefinedBehaviorSanitizer, then with ThreadSanitizer) and Windows under Wine;
# each fuzz target runs for 20 s (KESTRUNE_FUZZ_SECONDS) under libFuzzer.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup.sh"
source "$here/env.sh"

echo "== Formatting"
"$here/check_format.sh"

run_suite() {  # label dir
  echo "== $1"
  cmake --build "$2" -j "$jobs"
  (cd "$2" && ctest --output-on-failure -j "$jobs" --timeout 600 -LE valgrind)
}

configure_linux "$out/linux"
run_suite "Linux" "$out/linux"

# What each build uses must come from what setup.sh installs: the demo's
# configuration and targets from `setup.sh demo`, the full builds from all of it.
echo "== Set-up packages"
configure_linux "$out/demo-config" -DKESTRUNE_TESTS=OFF -DKESTRUNE_BENCH=OFF
"$root/tests/packaging/setup_packages_test.sh" demo "$out/demo-config"
"$root/tests/packaging/setup_packages_test.sh" demo "$out/linux" "${demo_targets[@]}"
"$root/tests/packaging/setup_packages_test.sh" full "$out/linux"

echo "== Leaks: 1000 load/unload cycles in one process under valgrind"
(cd "$out/linux" && ctest -L valgrind --output-on-failure --timeout 900)

echo "== Soak: a simulated checkout day with devices unplugged and replugged"
"$here/soak.sh" --seconds "${KESTRUNE_SOAK_SECONDS:-120}"

configure_linux "$out/linux-asan" -DKESTRUNE_SANITIZE="address,undefined" -DKESTRUNE_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite "Linux, address and undefined-behaviour sanitizers" "$out/linux-asan"

configure_linux "$out/linux-tsan" -DKESTRUNE_SANITIZE=thread -DKESTRUNE_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 run_suite "Linux, thread sanitizer" "$out/linux-tsan"

echo "== Fuzzing"
"$here/fuzz.sh" -t "${KESTRUNE_FUZZ_SECONDS:-20}"

wine_prefix
configure_windows "$out/windows"
run_suite "Windows under Wine" "$out/windows"
"$root/tests/packaging/setup_packages_test.sh" full "$out/windows"

# The Debian packages made as the README says: a Debian package build's flags,
# all hardening on (scripts/build_packages.sh).
echo "== Packaging"
KESTRUNE_JOBS=$jobs "$root/scripts/build_packages.sh" "$out/packaging" >/dev/null
"$root/tests/packaging/packaging_test.sh" "$out/packaging" staging
"$root/tests/packaging/packaging_test.sh" "$out/packaging" debian
"$root/tests/packaging/packaging_test.sh" "$out/windows" kit
wineserver -k >/dev/null 2>&1 || true
echo "All tests passed."

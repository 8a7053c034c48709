# shellcheck shell=bash
# Sourced by the examples' tests, after tests/tools/sim_session.sh: a virtual
# terminal (kestrune-sim) whose configuration lies beside a copy of the
# library in $work/lib, and a checkout run with its input held open until the
# printer has what it waits for. Needs $sim, $library and $work.

mkdir -p "$work/lib" "$work/no-usb"
cp "$library" "$work/lib/"
# No USB printer but the terminal's (this machine's own stay out).
export KESTRUNE_SYSFS_ROOT=$work/no-usb KESTRUNE_DEV_ROOT=$work/no-usb

example_terminal() {  # NAME [kestrune-sim options]
  sim_stop
  unset KESTRUNE_CODE_PAGE
  sim_start "$@"
  cp "$sim_dir/DalvexKestrune.xml" "$work/lib/"
  sim_receipt >/dev/null
}

# printer_has PATTERN...: the printer decoded each (grep -F) since the last clear.
printer_has() {
  local decoded pattern
  decoded=$(sim_cmd printer decoded)
  for pattern in "$@"; do grep -qF -- "$pattern" <<<"$decoded" || return 1; done
}

# run_held PATTERNS COMMAND...: runs the command with its input open until the
# printer has every pattern (a '|'-separated list; at most 20 s); its output
# in $said, its status in $rc, the printer's record in $printed (cleared).
run_held() {
  local patterns
  IFS='|' read -r -a patterns <<<"$1"
  shift
  rc=0
  { for _ in $(seq 100); do printer_has "${patterns[@]}" && break; sleep 0.2; done; } |
    "$@" >"$work/said" 2>&1 || rc=$?
  said=$(cat "$work/said")
  printed=$(sim_receipt)
}

# The checkout examples' receipt, on a KC1 terminal with 1.235 kg on the plate.
checkout_said() {  # LABEL
  [ "$rc" = 0 ] || fail "$1 exited with $rc: $said"
  expect_match "$1 said" "$said" 'read_standard: HS_OK "101\.2350P00\.0000"'
  for step in PrintText BeginPrint CutPaper OpenCashDrawerEx; do
    expect_match "$1 said" "$said" "$step: HS_OK"
  done
}

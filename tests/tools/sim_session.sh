# shellcheck shell=bash
# Sourced by the tests of kestrune-sim, the kestrune tool and the demo: starts
# a virtual terminal in the background, sends it commands over its control
# port, stops it, and checks results. Needs $work (a folder of the test's own)
# and $sim (the kestrune-sim program); sim_start leaves sim_pid, sim_dir and
# the variables of the terminal's env file in the environment.

failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# sim_start NAME [kestrune-sim options]: the terminal's folder is $work/NAME.
sim_start() {
  local name=$1
  shift
  sim_dir=$work/$name
  "$sim" --no-stdin --dir "$sim_dir" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  sim_pid=$!
  for _ in $(seq 1 200); do
    grep -qx ready "$work/$name.out" 2>/dev/null && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.05
  done
  if ! grep -qx ready "$work/$name.out"; then
    echo "kestrune-sim did not start:" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  # shellcheck disable=SC1091
  source "$sim_dir/kestrune.env"
  # The tests' library reads the file beside it, which they copy and edit.
  unset KESTRUNE_CONFIG
}

# sim_cmd LINE: the terminal's reply to one command.
sim_cmd() {
  local reply
  exec 8<>"/dev/tcp/127.0.0.1/$KESTRUNE_SIM_CONTROL"
  echo "$*" >&8
  read -r reply <&8
  exec 8>&-
  echo "$reply"
}

# sim_ok LINE: the command must be answered "ok ...".
sim_ok() {
  local reply
  reply=$(sim_cmd "$@")
  case "$reply" in ok*) ;; *) fail "kestrune-sim '$*': $reply" ;; esac
}

# The printer's decoded commands since the last call (the record is cleared),
# without the status requests of the library's printer thread.
sim_receipt() {
  sim_cmd printer sync >/dev/null
  sim_cmd printer decoded | sed 's/^ok //' | tr '|' '\n' | grep -vx 'status 2' | paste -sd '|'
  sim_cmd printer clear >/dev/null
}

# Ends the terminal; it must end well and say nothing a sanitizer would.
sim_stop() {
  [ -n "${sim_pid:-}" ] || return 0
  local status=0
  kill -TERM "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || status=$?
  sim_pid=""
  [ "$status" = 0 ] || fail "kestrune-sim ended with $status: $(cat "$sim_dir.err")"
  ! grep -q 'Sanitizer\|runtime error' "$sim_dir.err" || fail "kestrune-sim: $(cat "$sim_dir.err")"
}

# expect_match WHAT TEXT PATTERN: an extended regular expression over the
# whole text (^ and $ are its ends).
expect_match() {
  [[ $2 =~ $3 ]] || fail "$1: '$2' does not match '$3'"
}

finish() {
  sim_stop
  if [ "$failures" -gt 0 ]; then
    echo "$failures failed" >&2
    exit 1
  fi
  echo "all passed"
}

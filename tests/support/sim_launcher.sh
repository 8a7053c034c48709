# shellcheck shell=bash
# What the simulator launchers (with_scalesim.sh, with_printersim.sh) share,
# sourced by them: the command line, the Wine prefix's COM port (its lock and
# its dosdevices link), starting the simulator and waiting for its "ready",
# running the command and the cleanup. A launcher sets sim_usage and
# sim_label, may define sim_take_option to rewrite its own options, then calls
# sim_begin "$@", sim_start, exports what its command needs and calls sim_run.
#
# After sim_begin: simulator, port_number, simulator_options, command and work
# (a temporary directory removed at exit). After sim_start: sim_pty and
# sim_control, from the simulator's "pty <path>" and "control <port>" lines.

sim_label=${sim_label:-simulator}
# "always": whatever the simulator wrote to stderr is shown at exit (a
# sanitizer's report among it); otherwise only when it fails to start.
sim_show_stderr=${sim_show_stderr:-on-failure}

sim_usage_error() {
  echo "usage: $0 $sim_usage" >&2
  exit 2
}

# The default keeps every simulator option as it is.
if ! declare -F sim_take_option >/dev/null; then
  sim_take_option() { simulator_options+=("$1"); }
fi

sim_cleanup() {
  if [ -n "$simulator_pid" ]; then
    kill -TERM "$simulator_pid" 2>/dev/null || true
    wait "$simulator_pid" 2>/dev/null || true
  fi
  if [ "$sim_show_stderr" = always ] && [ -s "$work/err" ]; then
    echo "$sim_label said:" >&2
    cat "$work/err" >&2
  fi
  if [ -n "$wine_link" ]; then
    rm -f "$wine_link"
    [ -z "$old_target" ] || ln -s "$old_target" "$wine_link"
  fi
  rm -rf "$work"
}

# sim_begin <simulator> <n> [simulator options] -- <command...>
sim_begin() {
  [ $# -ge 3 ] || sim_usage_error
  simulator=$1
  port_number=$2
  shift 2
  work=$(mktemp -d)
  simulator_pid=""
  wine_link=""
  old_target=""
  trap sim_cleanup EXIT
  trap 'exit 130' INT TERM
  simulator_options=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    sim_take_option "$1"
    shift
  done
  [ "${1:-}" = "--" ] || sim_usage_error
  shift
  [ $# -gt 0 ] || sim_usage_error
  command=("$@")
  sim_lock_wine_port
}

# Under Wine the COM port is one link in a prefix that other runs may share:
# take the port's lock (the same for every simulator) for the whole run.
sim_lock_wine_port() {
  case "$(basename "${command[0]}")" in
    wine | wine64 | wine32 | wine-stable)
      local dosdevices=${WINEPREFIX:-$HOME/.wine}/dosdevices
      [ -d "$dosdevices" ] || { echo "no Wine prefix at ${dosdevices%/dosdevices}" >&2; exit 1; }
      exec 9>"$dosdevices/../.kestrune-com$port_number.lock"
      flock -w 600 9 || { echo "COM$port_number of the Wine prefix stays busy" >&2; exit 1; }
      wine_link=$dosdevices/com$port_number
      # A link to a real device is put back afterwards; one left behind by a
      # run that was killed points to a pseudo-terminal long gone and is
      # dropped. Read before the simulator starts, which may make the link.
      old_target=$(readlink "$wine_link" || true)
      case "$old_target" in /dev/pts/*) old_target="" ;; esac
      ;;
  esac
}

sim_start() {
  # Neither the simulator nor the command (nor a Wine server it starts, which
  # may outlive it) may inherit the lock.
  "$simulator" "${simulator_options[@]}" >"$work/out" 2>"$work/err" 9>&- &
  simulator_pid=$!
  for _ in $(seq 1 200); do
    grep -qx ready "$work/out" && break
    if ! kill -0 "$simulator_pid" 2>/dev/null; then
      if [ "$sim_show_stderr" = always ]; then
        echo "$sim_label failed to start" >&2
      else
        echo "$sim_label failed to start:" >&2
        cat "$work/err" >&2
      fi
      simulator_pid=""
      exit 1
    fi
    sleep 0.05
  done
  grep -qx ready "$work/out" || { echo "$sim_label did not get ready" >&2; exit 1; }
  sim_pty=$(sed -n 's/^pty //p' "$work/out")
  sim_control=$(sed -n 's/^control //p' "$work/out")
  export "KESTRUNE_COM$port_number=$sim_pty"
}

# Points the Wine port at the pseudo-terminal, runs the command and exits with
# its status.
sim_run() {
  [ -z "$wine_link" ] || ln -sfn "$sim_pty" "$wine_link"
  local status=0
  "${command[@]}" 9>&- || status=$?
  exit "$status"
}

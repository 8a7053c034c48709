#!/usr/bin/env bash
# Runs a test's command as an ordinary user, as a checkout runs: not root, in
# the dialout group, with a home of its own for the run.
#   as_user.sh USER COMMAND...
# Started by root it becomes USER (scripts/setup.sh creates kestrune-tester);
# started by anyone else it runs the command as that user already is.
set -uo pipefail
user=$1
shift
[ "$(id -u)" = 0 ] || exec "$@"
if ! id -u "$user" >/dev/null 2>&1; then
  echo "as_user.sh: there is no user $user (scripts/setup.sh creates it)" >&2
  exit 1
fi
become=(setpriv --reuid="$user" --regid="$user" --init-groups --)
# Every file the command names must be readable there: a build tree or a
# checkout under a folder the user cannot enter is said, not run as root.
named=()
for arg; do [ -e "$arg" ] && named+=("$arg"); done
unreadable=$("${become[@]}" bash -c 'for f; do [ -r "$f" ] || echo "$f"; done' _ "${named[@]}")
if [ -n "$unreadable" ]; then
  echo "as_user.sh: $user cannot read: $unreadable (make the tree readable: scripts/test.sh does)" >&2
  exit 1
fi
home=$(mktemp -d)
chown "$user" "$home"
trap 'rm -rf "$home"' EXIT
HOME=$home USER=$user LOGNAME=$user "${become[@]}" "$@"

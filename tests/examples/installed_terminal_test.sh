#!/usr/bin/env bash
# The C checkout against a library laid out as the packages install it (its
# configuration a link to an administrator's file that sends the receipt to
# USB), pointed at a virtual terminal by nothing but the terminal's
# kestrune.env: run as whoever runs the test (root, or an ordinary user in
# dialout). It weighs and prints a receipt picture, three times: once to the
# end, once killed with SIGKILL after weighing, and once more, which finds the
# scale port free.
#   installed_terminal_test.sh <kestrune-sim> <the library under its SONAME> <checkout>
set -uo pipefail
sim=$1 library=$2 checkout=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'sim_stop; rm -rf "$work"' EXIT
# shellcheck source=../tools/sim_session.sh
source "$here/../tools/sim_session.sh"
export KESTRUNE_INSTANCE=${KESTRUNE_INSTANCE:-installed-terminal-test}
receipt='^size 1\|text " {13}KESTRUNE MARKET"\|lf\|cr\|init\|text "Apples 01\.2350 kg"\|lf\|cr\|text "Thank you"\|lf\|cr\|lf\|cut\|pulse 0 200 232$'

# The installed layout: /etc's file (the default document: printer on USB,
# which the terminal is not) behind the link beside the library.
mkdir -p "$work/etc/kestrune" "$work/lib" "$work/no-usb"
cp "$library" "$work/lib/"
sim_start kc1 --model KC1 --weight 1.235
sed 's/>COM5</>USB</' "$sim_dir/DalvexKestrune.xml" >"$work/etc/kestrune/DalvexKestrune.xml"
ln -s ../etc/kestrune/DalvexKestrune.xml "$work/lib/DalvexKestrune.xml"
etc_before=$(cat "$work/etc/kestrune/DalvexKestrune.xml")
# shellcheck disable=SC1091
. "$sim_dir/kestrune.env"  # as a user does: KESTRUNE_CONFIG with the ports
export KESTRUNE_SYSFS_ROOT=$work/no-usb KESTRUNE_DEV_ROOT=$work/no-usb
sim_receipt >/dev/null
echo "== as $(id -un): KESTRUNE_CONFIG=$KESTRUNE_CONFIG"

# checkout_run: runs the checkout until the printer has its receipt.
checkout_run() {  # LABEL
  local rc=0 said
  { for _ in $(seq 100); do
    sim_cmd printer decoded | grep -qF pulse && break
    sleep 0.2
  done; } | LD_LIBRARY_PATH=$work/lib "$checkout" >"$work/said" 2>&1 || rc=$?
  said=$(cat "$work/said")
  [ "$rc" = 0 ] || fail "$1 exited with $rc: $said"
  expect_match "$1 said" "$said" 'read_standard: HS_OK "101\.2350P00\.0000"'
  expect_match "$1: the receipt" "$(sim_receipt)" "$receipt"
}

checkout_run "the first checkout"

echo "== a checkout killed with SIGKILL while it holds the scale port"
mkfifo "$work/hold"
LD_LIBRARY_PATH=$work/lib "$checkout" <"$work/hold" >"$work/killed" 2>&1 &
killed=$!
exec 7>"$work/hold"
for _ in $(seq 100); do grep -q OpenCashDrawerEx "$work/killed" && break; sleep 0.1; done
expect_match "the killed checkout said" "$(cat "$work/killed")" 'read_standard: HS_OK'
kill -KILL "$killed"
wait "$killed" 2>/dev/null
exec 7>&-
sim_receipt >/dev/null
checkout_run "the checkout after the killed one"

pictures=("$sim_dir"/session/receipt-*.png)
[ -s "${pictures[0]}" ] || fail "no receipt picture in $sim_dir/session"
[ "$(cat "$work/etc/kestrune/DalvexKestrune.xml")" = "$etc_before" ] || fail "/etc's file changed"
[ ! -e "$work/etc/kestrune/DalvexKestrune.xml.broken" ] || fail "a copy was written in etc"
finish

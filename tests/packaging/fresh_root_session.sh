#!/bin/bash
# Inside a fresh Debian root, as root: the packages installed with apt-get from
# their files, then, as the ordinary user kestrune-tester (in dialout, as a
# checkout runs), the installed documents followed on the installed virtual
# terminal: the technician's tool twice, the README's first checkout built
# with pkg-config and run twice to a printed receipt, Python from the package
# and from the wheel in a plain virtual environment.
#   fresh_root_session.sh <folder of the .deb files and the wheel>
set -euo pipefail
packages=$1
fail() {
  echo "fresh root: $*" >&2
  exit 1
}
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
apt-get update -qq
# What the user's own steps need besides: a compiler for the first checkout,
# venv for the wheel.
apt-get install -y -qq --no-install-recommends "$packages"/*.deb gcc libc6-dev pkg-config python3-venv \
  >/tmp/apt.log 2>&1 || { cat /tmp/apt.log >&2; fail "apt-get install failed"; }
echo "installed: $(cd "$packages" && ls ./*.deb | xargs -n1 basename | tr '\n' ' ')"
useradd --create-home --groups dialout --shell /bin/bash kestrune-tester
as_user() { runuser -u kestrune-tester -- env -i HOME=/home/kestrune-tester PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$@"; }

# The documents and manual pages on the system, every link of the documents
# leading to an installed file.
doc=/usr/share/doc/libkestrune0
for f in "$doc/README.md" "$doc/docs/configuration.md" "$doc/docs/simulator.md" \
  /usr/share/doc/python3-kestrune/README.md /usr/share/man/man5/DalvexKestrune.xml.5.gz \
  /usr/share/man/man1/kestrune.1.gz /usr/share/man/man1/kestrune-sim.1.gz; do
  [ -f "$f" ] || fail "$f is not installed"
done
pages=$(zcat /usr/share/man/man1/kestrune-sim.1.gz /usr/share/man/man1/kestrune.1.gz)
for word in /etc/kestrune kestrune.env KESTRUNE_CONFIG; do
  grep -qF -- "$word" <<<"$pages" ||
    fail "the manual pages of kestrune and kestrune-sim do not name $word"
done
# A heading's anchor as the documents' links write it (GitHub's rule).
anchors() { sed -n 's/^#\{1,6\} \(.*\)/\1/p' "$1" | tr 'A-Z' 'a-z' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'; }
links=0
while IFS= read -r document; do
  while IFS= read -r link; do
    target=${link%%#*} file=$document
    [ -z "$target" ] || file=$(dirname "$document")/$target
    [ -e "$file" ] || fail "$document links to $target, which is not installed"
    if [[ $link == *#* ]] && ! anchors "$file" | grep -qx -- "${link#*#}"; then
      fail "$document links to $link: $file has no such heading"
    fi
    links=$((links + 1))
  done < <(grep -o '](\([^) ]*\))' "$document" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:')
done < <(find /usr/share/doc/libkestrune0 /usr/share/doc/kestrune-tools -name '*.md')
echo "documents: $links links, each to an installed file and heading; manual pages in sections 1 and 5"

# The virtual terminal as the user starts it, in the background; everything
# below runs on it, one program after the other, as a user's session does.
as_user kestrune-sim --model KC1 --weight 1.235 --dir /tmp/terminal --no-stdin --control 0 >/tmp/sim.out 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -qx ready /tmp/sim.out && break
  kill -0 "$sim" 2>/dev/null || fail "kestrune-sim ended: $(cat /tmp/sim.out)"
  sleep 0.1
done
grep -qx ready /tmp/sim.out || fail "kestrune-sim did not get ready: $(cat /tmp/sim.out)"
in_terminal() { as_user bash -c '. /tmp/terminal/kestrune.env && exec "$@"' in_terminal "$@"; }
control=$(sed -n 's/^control //p' /tmp/sim.out)
sim_cmd() {  # command: the terminal's reply
  local reply
  exec 8<>"/dev/tcp/127.0.0.1/$control"
  echo "$*" >&8
  read -r reply <&8
  exec 8>&-
  echo "$reply"
}
printed() {  # what the printer received since the last call
  sim_cmd printer sync >/dev/null
  sim_cmd printer decoded
  sim_cmd printer clear >/dev/null
}

# The technician's tool twice: each run finds the scale port free again.
for run in 1 2; do
  weighed=$(in_terminal kestrune weigh 2>&1) || fail "kestrune weigh, run $run: $weighed"
  grep -q '^in range: 1\.235 kg' <<<"$weighed" || fail "kestrune weigh, run $run: $weighed"
  said=$(in_terminal kestrune print-text --wait "Hello $run" 2>&1) || fail "kestrune print-text, run $run: $said"
  grep -qF "text \"Hello $run\"" <<<"$(printed)" || fail "kestrune print-text, run $run: nothing printed: $said"
done
echo "kestrune weigh and print-text --wait, twice as kestrune-tester: $weighed"

# The README's first checkout, as the installed README gives it, built with
# pkg-config and run twice: its input stays open until the receipt is cut.
mkdir -p /tmp/checkout
sed -n '/^## A first checkout/,/^## /p' "$doc/README.md" | sed -n '/^```c$/,/^```$/p' | sed '1d;$d' \
  >/tmp/checkout/checkout.c
[ -s /tmp/checkout/checkout.c ] || fail "no C program under \"A first checkout\" in $doc/README.md"
chown -R kestrune-tester /tmp/checkout
as_user bash -c 'cd /tmp/checkout && cc checkout.c $(pkg-config --cflags --libs kestrune) -o checkout' ||
  fail "the README's first checkout does not build with pkg-config"
for run in 1 2; do
  said=$({ for _ in $(seq 100); do
    sim_cmd printer decoded | grep -qw cut && break
    sleep 0.2
  done; echo; } | in_terminal /tmp/checkout/checkout 2>&1) || fail "the first checkout, run $run: $said"
  grep -q '^weight 01\.2350 kg, tare 00\.0000 kg$' <<<"$said" || fail "the first checkout, run $run: $said"
  receipt=$(printed)
  grep -qE 'text " *KESTRUNE MARKET"' <<<"$receipt" && grep -qF 'text "Apples' <<<"$receipt" &&
    grep -qw cut <<<"$receipt" || fail "the first checkout, run $run printed: $receipt"
done
pictures=(/tmp/terminal/session/receipt-*.png)
[ -s "${pictures[0]}" ] || fail "no receipt picture in /tmp/terminal/session"
echo "the README's first checkout, twice as kestrune-tester: weighed, printed, ${#pictures[@]} receipt pictures"

# Python: the module of python3-kestrune, which finds the library by itself.
weigh_py='import kestrune; w = kestrune.read_weight(); print(kestrune.__file__, w.result.name, w.weight, w.weight_text)'
said=$(in_terminal python3 -c "$weigh_py" 2>&1) || fail "python3-kestrune: $said"
[ "$said" = "/usr/lib/python3/dist-packages/kestrune/__init__.py HS_OK 1.235 01.2350" ] ||
  fail "python3-kestrune weighed: $said"
echo "python3-kestrune: $said"
# The wheel, offline, into a plain virtual environment of the user's.
wheel=$(ls "$packages"/kestrune-*-py3-none-any.whl)
as_user python3 -m venv /tmp/venv
as_user /tmp/venv/bin/pip install --disable-pip-version-check --no-index -q "$wheel" >/tmp/pip.log 2>&1 ||
  fail "pip install of $(basename "$wheel") into a virtual environment: $(cat /tmp/pip.log)"
said=$(in_terminal /tmp/venv/bin/python -c "$weigh_py" 2>&1) || fail "the wheel: $said"
[[ $said == /tmp/venv/lib/python3*/site-packages/kestrune/__init__.py" HS_OK 1.235 01.2350" ]] ||
  fail "the wheel weighed: $said"
echo "the wheel in a virtual environment: $said"

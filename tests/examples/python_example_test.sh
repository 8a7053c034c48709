#!/usr/bin/env bash
# The Python module as its users get it: installed with pip from the example's
# folder, offline (no build isolation, no index: Debian's setuptools and
# wheel), its unit tests against the installed copy, then the example checkout
# and the module's code pages and exceptions on a virtual terminal.
#   python_example_test.sh <kestrune-sim> <the library under its SONAME> <examples dir> <python> <kestrune.h>
set -uo pipefail
sim=$1 library=$2 examples=$3 python=$4 header=$5
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'sim_stop; rm -rf "$work"' EXIT
# shellcheck source=../tools/sim_session.sh
source "$here/../tools/sim_session.sh"
# shellcheck source=example_terminal.sh
source "$here/example_terminal.sh"
export KESTRUNE_INSTANCE=${KESTRUNE_INSTANCE:-python-example-test} PYTHONDONTWRITEBYTECODE=1

echo "== pip install ./examples/python, offline"
# A copy: setuptools builds in the folder it is given.
cp -r "$examples/python" "$work/src"
rm -rf "$work/src/build" "$work/src"/*.egg-info
"$python" -m pip install --disable-pip-version-check --no-build-isolation --no-index \
  --target "$work/site" "$work/src" >"$work/pip.log" 2>&1 || fail "pip install: $(cat "$work/pip.log")"
for file in kestrune/__init__.py kestrune/_loading.py kestrune/checked.py kestrune-*.dist-info/METADATA; do
  compgen -G "$work/site/$file" >/dev/null || fail "the installed package lacks $file"
done
version=$(sed -n 's/^#define KESTRUNE_VERSION "\(.*\)"$/\1/p' "$header")
grep -qx "Version: $version" "$work"/site/kestrune-*.dist-info/METADATA ||
  fail "the package's version is not the library's $version: $(grep '^Version' "$work"/site/kestrune-*.dist-info/METADATA)"
# From here on, the installed copy only.
export PYTHONPATH=$work/site
mkdir -p "$work/run"
cp "$examples/python/checkout.py" "$here/print_lines.py" "$work/run/"
cd "$work/run" || exit 1
[ "$("$python" -c 'import kestrune; print(kestrune.__file__)')" = "$work/site/kestrune/__init__.py" ] ||
  fail "kestrune is not imported from the installed package"

echo "== the module's unit tests"
(cd "$here" && "$python" -m unittest -q kestrune_module_test 2>"$work/unit.log") ||
  fail "unit tests: $(cat "$work/unit.log")"

echo "== no library: the error names KESTRUNE_LIBRARY"
KESTRUNE_LIBRARY=$work/none/libkestrune.so.0 "$python" checkout.py </dev/null >"$work/said" 2>&1
rc=$?
[ "$rc" = 2 ] && grep -q "cannot load the Kestrune library ($work/none/libkestrune.so.0: .*set KESTRUNE_LIBRARY to the library file" "$work/said" ||
  fail "checkout.py without a library: exit $rc: $(cat "$work/said")"

echo "== the checkout on a virtual terminal, PC437"
export KESTRUNE_LIBRARY=$work/lib/$(basename "$library")
example_terminal pc437 --model KC1 --weight 1.235
run_held 'text "Thank you"|cut|pulse' "$python" checkout.py
checkout_said checkout.py
expect_match "the receipt" "$printed" '^size 1\|text " {13}KESTRUNE MARKET"\|lf\|cr\|init\|text "Apples 1\.235 kg"\|lf\|cr\|text "Thank you"\|lf\|cr\|text "Merci, \\x85 bient\\x93t"\|lf\|cr\|lf\|cut\|pulse 0 200 232$'
run_held 'text "x"' "$python" print_lines.py "Café crème 3,50 €" x
[ "$rc" = 0 ] || fail "print_lines.py: $said"
expect_match "PC437 text" "$printed" '^text "Caf\\x82 cr\\x8ame 3,50 \?"\|lf\|cr\|text "x"'
expect_match "the warning" "$said" 'CodePageWarning: PC437 has no code for U\+20AC: printed as "\?"'

echo "== a PC858 printer: KESTRUNE_CODE_PAGE from the terminal, and code_page="
example_terminal pc858 --model KC1 --weight 1.235 --code-page PC858
run_held 'text "x"' "$python" print_lines.py "Café crème 3,50 €" x
[ "$rc" = 0 ] && [[ $said != *Warning* ]] || fail "print_lines.py on PC858: $said"
expect_match "PC858 text" "$printed" '^text "Caf\\x82 cr\\x8ame 3,50 \\xd5"\|lf\|cr\|text "x"'
run_held 'text "x"' env -u KESTRUNE_CODE_PAGE "$python" print_lines.py --code-page PC858 "Øre" x
expect_match "code_page=PC858" "$printed" '^text "\\x9dre"\|lf\|cr\|text "x"'

echo "== kestrune.checked on the terminal: a result that is not HS_OK raises"
sim_ok cover open
"$python" - >"$work/said" 2>&1 <<'PY'
import kestrune
from kestrune import checked
try:
    checked.print_text("not printed")
except checked.KestruneError as error:
    assert error.operation == "PrintText" and error.result == kestrune.Result.HS_FAIL, error
    print("raised:", error)
else:
    raise SystemExit("no KestruneError")
weighing = checked.read_weight()
print("weighed:", weighing.weight, weighing.weight_text)
PY
rc=$?
[ "$rc" = 0 ] && grep -q '^raised: PrintText gave HS_FAIL$' "$work/said" && grep -q '^weighed: 1.235 01.2350$' "$work/said" ||
  fail "kestrune.checked: exit $rc: $(cat "$work/said")"
sim_ok cover close
sim_ok weight 15.5
"$python" -c '
from kestrune import checked
try:
    checked.read_weight()
except checked.WeightOutOfRange as out:
    print(out, out.weighing.weight)
' >"$work/said" 2>&1
grep -q '^read_standard gave HS_OVERLOAD (.*) 15\.5$' "$work/said" || fail "WeightOutOfRange: $(cat "$work/said")"

finish

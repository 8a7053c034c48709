#!/usr/bin/env bash
# The kestrune tool's help as its manual page and its bash completion take it:
# help2man makes the page from --help (as the install rules do) with a section
# per group of commands and a subsection per command, the exit codes and no
# groff warning; the completion offers every command, each command's options
# and the values of --size and --code-page.
#   cli_help_test.sh <kestrune> <kestrune.bash>
set -uo pipefail
cli=$1 completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

help=$("$cli" --help) || fail "kestrune --help"
# The commands: lines "name [options]:" at the start of a line.
mapfile -t commands < <(sed -n 's/^\([a-z][a-z-]*\)\( .*\)\{0,1\}:$/\1/p' <<<"$help")
[ "${#commands[@]}" = 12 ] || fail "--help lists ${#commands[@]} commands: ${commands[*]}"
long=$(awk 'length($0) > 80' <<<"$help")
[ -z "$long" ] || fail "--help lines over 80 columns: $long"

echo "== the bash completion"
# shellcheck disable=SC1090
source "$completion"
complete_words() {  # WORD... (the last one is being completed): COMPREPLY
  COMP_WORDS=(kestrune "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _kestrune 2>/dev/null
}
complete_words ""
for command in "${commands[@]}" --help --version; do
  [[ " ${COMPREPLY[*]} " == *" $command "* ]] || fail "completion of the command lacks $command"
done
complete_words pri
[ "${COMPREPLY[*]}" = "print-text print-image" ] || fail "completion of 'pri': ${COMPREPLY[*]}"
for command in "${commands[@]}"; do
  mapfile -t options < <("$cli" "$command" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
  complete_words "$command" --
  for option in "${options[@]}" --help; do
    [[ " ${COMPREPLY[*]} " == *" $option "* ]] || fail "completion of $command lacks $option"
  done
done
complete_words print-text --size ""
[ "${COMPREPLY[*]}" = "0 1 2" ] || fail "completion of --size: ${COMPREPLY[*]}"
complete_words print-text --code-page ""
[ "${COMPREPLY[*]}" = "PC437 PC850 PC852 PC858 PC866 WPC1252" ] || fail "completion of --code-page: ${COMPREPLY[*]}"
touch "$work/logo.bmp"
complete_words print-image "$work/lo"
[ "${COMPREPLY[*]}" = "$work/logo.bmp" ] || fail "completion of an image file: ${COMPREPLY[*]}"

echo "== the manual page"
if command -v help2man >/dev/null; then
  page=$work/kestrune.1
  help2man --no-info --version-string=0.0.0 --name="technician's tool" --output="$page" "$cli" ||
    fail "help2man"
  for section in "SCALE COMMANDS" "PRINTER COMMANDS" "INFORMATION COMMANDS" "EXIT STATUS" \
    ENVIRONMENT FILES EXAMPLES; do
    grep -Eqx "\.SH \"?$section\"?" "$page" || fail "the page has no section $section"
  done
  for command in "${commands[@]}"; do
    grep -q "^\.SS \"$command[ :]" "$page" || fail "the page has no subsection for $command"
  done
  codes=$(sed -n '/^\.SH "EXIT STATUS"/,/^\.SH/p' "$page" | grep -c '^\.TP')
  [ "$codes" = 11 ] || fail "the page's exit status has $codes entries"
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff: $warnings"
else
  echo "no help2man: the manual page is not checked"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "all passed"

#!/usr/bin/env bash
# Every command of the kestrune tool against a virtual terminal (kestrune-sim):
# what it prints, its exit code and, for the printer, what the printer received.
#   cli_test.sh <kestrune-sim> <kestrune> <the library under its SONAME> <image file> [SECTION...]
# The sections (all when none is named; CTest runs each as a test of its own,
# at the same time): usage scale printer config models receipt codepage.
set -uo pipefail
sim=$1 cli=$2 library=$3 image=$4
shift 4
sections=("$@")
[ $# -gt 0 ] || sections=(usage scale printer config models receipt codepage)
work=$(mktemp -d)
trap 'sim_stop; rm -rf "$work"' EXIT
# shellcheck source=sim_session.sh
source "$(cd "$(dirname "$0")" && pwd)/sim_session.sh"

# The library reads its configuration beside itself: a copy of it per terminal.
mkdir -p "$work/lib" "$work/no-usb"
cp "$library" "$work/lib/"
library_name=$(basename "$library")
config=$work/lib/DalvexKestrune.xml
export KESTRUNE_INSTANCE=${KESTRUNE_INSTANCE:-cli-test}
# No USB printer but the virtual terminal's (this machine's own stay out).
export KESTRUNE_SYSFS_ROOT=$work/no-usb KESTRUNE_DEV_ROOT=$work/no-usb
# The library leaves its image working files in the current folder.
cd "$work" || exit 1
here=$(cd "$(dirname "$0")" && pwd)

# run_cli ARGS...: $out (stdout and stderr) and $rc.
run_cli() {
  out=$(LD_LIBRARY_PATH=$work/lib "$cli" "$@" 2>&1 </dev/null)
  rc=$?
  ! grep -q 'Sanitizer\|runtime error' <<<"$out" || fail "kestrune $*: $out"
}

# check EXIT PATTERN ARGS...: the tool's exit code and output.
check() {
  local exit=$1 pattern=$2
  shift 2
  run_cli "$@"
  [ "$rc" = "$exit" ] || fail "kestrune $*: exit $rc, expected $exit: $out"
  expect_match "kestrune $*" "$out" "$pattern"
}

# check_printed PATTERN: what the printer decoded since the last check.
check_printed() {
  expect_match "printer" "$(sim_receipt)" "$1"
}

terminal() {  # NAME [kestrune-sim options]
  sim_stop
  sim_start "$@"
  cp "$sim_dir/DalvexKestrune.xml" "$config"
}

# configure SED-SCRIPT: the terminal's configuration edited beside the library.
configure() {
  rm -rf "$config" "$config.broken"
  sed "$1" "$sim_dir/DalvexKestrune.xml" >"$config"
}

section_usage() {
  echo "== bad command lines: a message and exit 2"
  bad_lines=(
    ""
    "bogus"
    "weigh extra"
    "weigh --interval soon"
    "weigh --nothing"
    "pretare"
    "pretare 1.5 2.5"
    "print-text --size"
    "print-text --size 3 x"
    "print-text --timeout soon x"
    "print-image"
    "cut --wait -1"
    "cut --timeout"
    "drawer now"
    "version --verbose"
    "--version now"
  )
  for line in "${bad_lines[@]}"; do
    # shellcheck disable=SC2086
    check 2 "Usage|kestrune" $line
  done

  echo "== --help of every command, --version"
  for command in weigh zero tare pretare cleartare print-text print-image cut drawer status config version; do
    check 0 "^Usage: kestrune $command.*Exit status:" "$command" --help
  done
  check 0 "Exit status.*  10 " --help
  check 0 "^kestrune [0-9]+\.[0-9]+\.[0-9]+"$'\n'"library $work/lib/$library_name\$" --version
}

section_scale() {
  echo "== a KC1 terminal, 80 mm paper"
  terminal kc1 --model KC1 --paper 80
  check 0 '^kestrune [0-9]+\.[0-9]+\.[0-9]+' version
  check 0 "library $work/lib/$library_name" version
  check 0 "file $config" config
  check 0 $'\nModel=KC1\n' config
  check 0 'POSPrinter/PortName=COM5' config

  # The scale: command to the terminal, then the tool's exit and output.
  scale_cases=(
    "weight 1.235|0|^in range: 1\.235 kg, tare 0\.000 kg, stable, frame \"101\.2350P00\.0000\" \(HS_OK\)$|weigh"
    "weight 15.100|5|^over the range: 15\.100 kg.*HS_OVERLOAD|weigh"
    "weight -0.020|5|^under the range: -0\.020 kg.*HS_UNDERLOAD|weigh"
    "lift|0|^in range: 0\.000 kg|weigh"
    "silent|3|no scale board answers on COM6 \(.*/com6\): the port opens, but no weight frame comes \(OpenADCom gave 0\)$|weigh"
    "garbled|3|no scale board answers|weigh"
    "normal|0|^zeroed \(HS_OK\)$|zero"
    "scale set ack none|6|did not acknowledge.*send_zero gave HS_NO_ACK|zero"
    "scale set ack all|0|^zeroed|zero"
    "weight 0.750|0|^tare 0\.750 kg \(HS_OK\)$|tare"
    "weight 0.750|0|^tare 1\.500 kg \(HS_OK\)$|pretare 1.5"
    "weight 0.750|0|^tare 12\.345 kg|pretare 12.345"
    "weight 0.750|0|^tare 0\.000 kg|cleartare"
    "scale set ack none|6|refused the preset tare.*HS_TARE_REJECTED|pretare 1.5"
    "scale set ack all|0|^configuration: $config, model \"KC1\".scale: ready on COM6 \(.*/com6\): frame|status"
    "unplug scale|3|the scale port COM6 \(.*/com6\) cannot be opened: open .*/com6: No such file or directory \(error 2\) \(OpenADCom gave 0\)$|weigh"
    "unplug scale|3|cannot be opened: open .*send_zero gave -2|zero"
    "unplug scale|3|cannot be opened: open .*send_tare gave -1|tare"
    "unplug scale|3|scale: not ready: the scale port COM6 .* cannot be opened|status"
    "replug scale|0|^in range: 0\.750 kg|weigh"
  )
  for row in "${scale_cases[@]}"; do
    IFS='|' read -r command exit pattern args <<<"$row"
    sim_cmd "$command" >/dev/null
    # shellcheck disable=SC2086
    check "$exit" "$pattern" $args
  done

  echo "== tares that are not tares: exit 7 from the tool, whatever their length"
  for tare in heavy 1a.345 1,5000 100 ""; do
    check 7 "is not a tare: give kilograms below 100" pretare "$tare"
  done

  sim_cmd weight 2.5 >/dev/null
  run_cli weigh --count 3 --interval 50
  [ "$rc" = 0 ] && [ "$(grep -c '^in range: 2\.500 kg' <<<"$out")" = 3 ] ||
    fail "weigh --count 3: exit $rc: $out"

  echo "== weigh --watch on a silent board says so once and keeps watching"
  sim_cmd silent >/dev/null
  run_cli weigh --watch --count 3 --interval 20
  [ "$rc" = 3 ] && [ "$(grep -c '^waiting: no scale board answers.*still watching' <<<"$out")" = 1 ] &&
    [ "$(wc -l <<<"$out")" = 1 ] || fail "weigh --watch on a silent board: exit $rc: $out"
  LD_LIBRARY_PATH=$work/lib "$cli" weigh --watch --interval 50 >"$work/watch.out" 2>&1 &
  watcher=$!
  for _ in $(seq 1 100); do grep -q '^waiting' "$work/watch.out" && break; sleep 0.05; done
  sim_cmd normal >/dev/null
  for _ in $(seq 1 100); do grep -q '^in range' "$work/watch.out" && break; sleep 0.05; done
  kill -INT "$watcher"
  wait "$watcher"
  watched=$(cat "$work/watch.out")
  expect_match "weigh --watch through silence" "$watched" \
    '^waiting: no scale board answers on COM6 [^'$'\n'']*still watching \(Ctrl-C ends\)'$'\n''in range: 2\.500 kg'
}

section_printer() {
  echo "== the printer: queued, and with --wait seen sent in the printer log"
  terminal kc1-printer --model KC1 --paper 80
  sim_receipt >/dev/null
  check 0 '^queued 2 lines at size 0 for the printer on COM5 \(.*/com5\)$' print-text "Apples 1.235 kg" "Total 2.96"
  check_printed '^text "Apples 1\.235 kg"\|lf\|cr\|text "Total 2\.96"\|lf\|cr\|lf$'
  # Large lines are centred on the 42 characters of an 80 mm KC1.
  check 0 'queued 1 line at size 1' print-text --size 1 KESTRUNE
  check_printed '^size 1\|text " {17}KESTRUNE"\|lf\|cr\|init\|lf$'
  check 0 'queued 1 line at size 2 for the printer on COM5 [^'$'\n'']*'$'\n''sent: the printer log shows "BeginPrint-Thread>>> -------Printing End -----"$' \
    print-text --wait --size 2 TOTAL
  check_printed '^size 2\|text " {18}TOTAL"\|lf\|cr\|init\|lf$'
  out=$(printf 'first\nsecond\n' | LD_LIBRARY_PATH=$work/lib "$cli" print-text 2>&1) ||
    fail "print-text from standard input: $out"
  check_printed '^text "first"\|lf\|cr\|text "second"\|lf\|cr\|lf$'
  check 0 'queued 1 line' print-text -- --help
  check_printed '^text "--help"'
  check 0 $'^queued a cut for the printer on COM5 \\(.*/com5\\)\nsent: the printer log shows "CutPaper-Thread>>>Cut Paper Complete!"$' cut --wait
  check_printed '(^|\|)cut$'
  check 0 $'^queued the drawer pulse .*\nsent: .*Open Printer Cash Drawer Success"$' drawer --timeout 5000
  check_printed '(^|\|)pulse 0 200 232$'
  check 8 'cannot read' print-image "$work/no-such.bmp"
  check 0 "^queued $image for the printer on COM5 .*"$'\n''sent: .*Printing bitmap End' print-image --wait "$image"
  check_printed '^raster 24x56$'
  check 1 'image was not taken.*PrintBitmapFile gave HS_FAIL' print-image "$here/cli_receipt.txt"
  # Not seen sent in time: the printer thread waits a second before it cuts.
  check 9 '^queued a cut.*'$'\n''kestrune cut: not sent within [0-9]+ ms: .*; it is lost when the tool ends$' \
    cut --timeout 200
  sim_receipt >/dev/null
  check 0 $'\nscale: ready.*\nprinter: ready on COM5 \\(.*/com5\\): it answers 0x12 to the status request$' status

  echo "== printer faults: nothing queued, the same exit for every printer command"
  printer_cases=(
    "cover open|4|printer: not ready: the printer on COM5 \(.*/com5\) is not ready: it answers 0x16, cover open|status"
    "cover open|4|^kestrune print-text: nothing queued: the printer on COM5 .* cover open \(paper in\)$|print-text x"
    "cover open|4|^kestrune drawer: nothing queued: .*cover open|drawer"
    "cover open|4|^kestrune cut: nothing queued: .*cover open|cut"
    "cover open|4|^kestrune print-image: nothing queued: .*cover open|print-image $image"
    "cover close|0|printer: ready|status"
    "paper out|4|nothing queued: .* it answers 0x32, out of paper$|cut"
    "paper out|4|nothing queued: .*out of paper$|print-text x"
    "paper in|0|^queued a cut|cut"
    "unplug printer|3|printer: not ready: the printer port COM5 \(.*/com5\) cannot be opened: open .*/com5: No such file or directory \(error 2\)$|status"
    "state|3|^kestrune print-text: nothing queued: the printer port COM5 .* cannot be opened|print-text x"
    "state|3|nothing queued: the printer port COM5|cut"
    "state|3|nothing queued: the printer port COM5|drawer"
    "replug printer|0|printer: ready|status"
  )
  for row in "${printer_cases[@]}"; do
    IFS='|' read -r command exit pattern args <<<"$row"
    sim_ok "$command"
    # shellcheck disable=SC2086
    check "$exit" "$pattern" $args
  done
  check_printed '(^|\|)cut$'
  # Another program holds the port past the tool's second of tries (this
  # shell, with the lock the library's serial ports take).
  exec 7<"$sim_dir/com5"
  flock 7
  check 3 'printer: not ready: the printer port COM5 \(.*/com5\) is held by another program: flock .*/com5: Resource temporarily unavailable' status
  exec 7<&-

  echo "== the printer log off: queued, and --wait cannot confirm it"
  configure 's|<Autolog Format="\[Enable\]\[Disable\]">Enable</Autolog>|<Autolog>Disable</Autolog>|'
  check 0 '^queued 1 line[^'$'\n'']*'$'\n''not confirmed: the printer log is off \(POSPrinter/Autolog is "Disable"\), so the tool cannot see whether it was sent; after 1500 ms the port COM5 .* opens and the printer answers ready$' \
    print-text --wait "log off"
  check_printed 'text "log off"'
  echo "== a printer log the library cannot write: the receipt is printed, and not called lost"
  configure 's|>[^<]*/POSPrinterlog.txt</logFileName>|>/nonexistent/POSPrinterlog.txt</logFileName>|'
  check 0 '^queued 1 line[^'$'\n'']*'$'\n''not confirmed: nothing was written to the printer log /nonexistent/POSPrinterlog[^ ]* \(can the library write it\?\), so the tool cannot see whether it was sent; after [0-9]+ ms the port COM5 .* opens and the printer answers ready$' \
    print-text --timeout 2000 "log unwritten"
  check_printed 'text "log unwritten"'
  echo "== a setting that OpenPrinter refuses: status says not ready, as print-text finds"
  configure 's|>80mm</PaperWidth>|>80mm-wide-thermal-paper</PaperWidth>|'
  check 10 $'\nprinter: not ready: POSPrinter/PaperWidth is longer than 19 characters, which OpenPrinter refuses$' status
  check 10 '^kestrune print-text: nothing queued: POSPrinter/PaperWidth is longer than 19 characters, which OpenPrinter refuses$' print-text "refused"
  cp "$sim_dir/DalvexKestrune.xml" "$config"
}

section_config() {
  echo "== the configuration: missing, broken, not replaceable, unreadable"
  terminal kc1-config --model KC1 --paper 80
  sim_receipt >/dev/null
  rm -f "$config"
  check 3 "^configuration: $config, model \"KC1\""$'\n'"configuration: there was no configuration file beside the library: the library wrote its default document to $config \(printer on USB, scale on COM6\) when it was loaded"$'\n'"scale: ready.*"$'\n'"printer: not ready: no USB printer of vendor 0416 or 0483 with product 7540 \(none is present\)$" status
  check 3 "^kestrune print-text: nothing queued: no USB printer of vendor 0416 or 0483 with product 7540 \(none is present\); $config holds the library's default document" print-text hello
  rm -f "$config"
  check 3 "nothing queued: no USB printer .*there was no configuration file beside the library" cut
  check 3 "nothing queued: no USB printer" drawer
  expect_match "the printer after the refused work" "$(sim_receipt)" '^(ok)?$'
  rm -f "$config"
  check 10 "kestrune config: there was no configuration file beside the library" config
  check 0 "POSPrinter/PortName=USB" config
  printf '<Kestrune>\n<Model>KC1</Model>\n<Parameters>\n</Kestrune>\n' >"$config"
  check 10 "kestrune config: $config was broken \(line 4: mismatched tag\): the library kept it as $config\.broken and wrote its default document in its place" config
  grep -q '^<Parameters>$' "$config.broken" || fail "the broken file is not kept as .broken"
  # A .broken that cannot be written: the library leaves the broken file.
  rm -f "$config.broken"
  mkdir "$config.broken"
  printf '<Kestrune>\n<Model>KC1\n</Kestrune>\n' >"$config"
  check 10 "$config is broken \(line 3: mismatched tag\), and the library could not replace it" config
  check 3 'printer: not ready: POSPrinter/PortName "" names no port' status
  rmdir "$config.broken"
  rm -f "$config"
  mkdir "$config"
  check 8 "cannot read a configuration file at $config" config
  rmdir "$config"
  # The installed library's file is a link to /etc/kestrune: here, to no file.
  ln -s "$work/etc/DalvexKestrune.xml" "$config"
  check 8 "^library .*"$'\n'"file $config \(a link to $work/etc/DalvexKestrune\.xml\)"$'\n'"kestrune config: cannot read a configuration file at $config \(a link to $work/etc/DalvexKestrune\.xml\)" config
  check 3 "printer: not ready: POSPrinter/PortName \"\" names no port" status
  # Broken behind the link: nothing is kept or written there; --restore does it.
  mkdir -p "$work/etc"
  printf '<Kestrune>\n<Model>KC1\n</Kestrune>\n' >"$work/etc/DalvexKestrune.xml"
  check 10 "is broken \(line 3: mismatched tag\): the library writes nothing through a link, .*'kestrune config --restore' \(as root\)" config
  [ ! -e "$work/etc/DalvexKestrune.xml.broken" ] || fail "a copy was kept behind the link"
  check 0 "^restored: the default document written to $work/etc/DalvexKestrune\.xml, the former file kept as $work/etc/DalvexKestrune\.xml\.broken$" config --restore
  [ -L "$config" ] || fail "--restore replaced the link"
  grep -q '^<Model>KC1$' "$work/etc/DalvexKestrune.xml.broken" || fail "--restore kept no copy"
  check 0 "holds the library's default document" config
  rm -rf "$config" "$work/etc"

  echo "== KESTRUNE_CONFIG: the file it names in place of the one beside the library"
  configure 's/<Model>KC1</<Model>KG1</'
  local named=$work/named/terminal.xml
  mkdir -p "$work/named"
  cp "$sim_dir/DalvexKestrune.xml" "$named"
  KESTRUNE_CONFIG=$named check 0 "^configuration: $named \(KESTRUNE_CONFIG\), model \"KC1\""$'\n'"scale: ready.*"$'\n'"printer: ready on COM5" status
  rm "$named"
  KESTRUNE_CONFIG=$named check 10 "kestrune config: there was no configuration file where KESTRUNE_CONFIG says: the library wrote its default document to $named \(KESTRUNE_CONFIG\)" config
  grep -q '^<Model>KC1</Model>' <(tr -d '\r' <"$named") ||
    fail "no default document where KESTRUNE_CONFIG says"
  grep -q '<Model>KG1</Model>' "$config" || fail "the file beside the library was changed"
  rm -rf "$work/named"

  echo "== config: each problem with its line"
  cp "$sim_dir/DalvexKestrune.xml" "$config"
  run_cli config
  [ "$rc" = 0 ] && ! grep -q ': ' <<<"$(grep -v '^library \|^file ' <<<"$out" | grep -v '=')" ||
    fail "config of the terminal's own file: exit $rc: $out"
  config_cases=(
    '4s/KC1/kc1/|:4: Model "kc1" is not "KC1": values are compared exactly, letter case and spaces included'
    '4s/KC1/KX9/|:4: Model "KX9" is not one of KA1, KA2, KB1, KC1, KC2, KD1, KE1, KF1, KG1'
    '10s/>9600</>4800</|:10: Scale/BaudRate "4800" is not one of 9600, 19200, 38400, 115200: the scale runs at 9600'
    '10s/.*/<Speed>9600<\/Speed>/|:9: no <BaudRate> in <Scale> after <PortName>: its setting takes the text of <PortName> \("COM6"\).*:10: unknown element <Speed> in <Scale>'
    '11d;8a<Parity>None</Parity>|:9: <Parity> is out of order or repeated.*:11: no <Parity> in <Scale> after <BaudRate>'
    '20s/COM5/com5/|:20: POSPrinter/PortName "com5" is not "COM5"'
    '20s/COM5/COM5x/|:20: POSPrinter/PortName "COM5x": the library reads it as COM5 and ignores the rest'
    '22s/>None</>Odd</|:22: POSPrinter/Parity "Odd": the printer port understands only the codes 0 to 4, so this gives no parity; write 1 for odd parity'
    '29s#>[^<]*</logFileName>#>D:\\POSPrinterlog.txt</logFileName>#|:29: POSPrinter/logFileName "D:\\POSPrinterlog.txt" names a drive that this system does not have'
    '30s/>Enable</>enable</|:30: POSPrinter/AutoCenter30 "enable" is not "Enable": .* so it counts as Disable'
    '32s/>80mm</>80 mm</|:32: POSPrinter/PaperWidth "80 mm" is not one of 80mm, 58mm: the printer takes 80 mm paper'
    '33s/>0</>soon</|:33: POSPrinter/BitmapDelay "soon" is not a whole number'
    '/<POSPrinter>/,/<\/POSPrinter>/d|:6: no <POSPrinter> where the library looks for it'
  )
  for row in "${config_cases[@]}"; do
    edit=${row%%|*} pattern=${row#*|}
    configure "$edit"
    check 10 "$config$pattern.*"$'\n'"kestrune config: [0-9]+ problems? in $config\$" config
  done
}

section_models() {
  echo "== other models and papers"
  terminal kc1-58 --model KC1 --paper 58
  check 0 'queued' print-text --size 1 KESTRUNE
  check_printed '^size 1\|text " {12}KESTRUNE"'
  terminal kb1 --model KB1 --weight 0.5
  check 0 '^drawer opened: the scale board acknowledged OPEN \(HS_OK\)$' drawer
  expect_match "KB1 drawer" "$(sim_cmd scale state)" 'drawer=1'
  sim_cmd scale set ack none >/dev/null
  check 6 "did not acknowledge the drawer command OPEN.*OpenCashDrawerEx gave HS_FAIL" drawer
  sim_cmd scale set ack all >/dev/null
  sim_ok unplug scale
  check 3 "the scale port COM6 .* cannot be opened.*OpenCashDrawerEx gave HS_FAIL" drawer
  terminal ke1 --model KE1
  check 1 'model "KE1" has no cash drawer' drawer
  # KE1 printers are not asked for their state.
  check 0 'printer: ready on COM5 .*the status check is off \(the library asks only KA1, KA2, KC1 and KC2 printers' status
  terminal kg1 --model KG1 --weight 1.235
  check 0 '^in range: 1\.235 kg, tare 0\.000 kg, stable, frame "1001\.235P00\.0000"' weigh
  sim_cmd weight -0.5 >/dev/null
  check 5 '^under the range: -0\.500 kg' weigh
  terminal usb --model KC1 --printer usb
  check 0 'printer: ready on USB \(.*lp0 USB\\VID_[0-9A-Fa-f]{4}&PID_7540\\[^)]*\): it answers 0x12' status
  check 0 'queued 1 line.*'$'\n''sent:' print-text --wait "over USB"
  check_printed 'text "over USB"\|lf\|cr\|lf$'
  configure 's|>Disable</PrinterStatus>|>Enable</PrinterStatus>|'
  check 0 'printer: ready on USB .*: the port opens; the status check is off \(POSPrinter/PrinterStatus is "Enable"\)' status
  sim_ok unplug printer
  check 3 'printer: not ready: no USB printer of vendor 0416 or 0483 with product 7540' status
  check 3 'nothing queued: no USB printer' print-text x
}

section_receipt() {
  echo "== the receipt that the Windows DLL prints under Wine too (cli_wine_test.sh)"
  terminal receipt --model KC1 --paper 80
  check 0 'queued 1 line at size 2' print-text --size 2 "KESTRUNE MARKET"
  out=$(LD_LIBRARY_PATH=$work/lib "$cli" print-text <"$here/cli_receipt.txt" 2>&1) ||
    fail "print-text from standard input: $out"
  check 0 '^queued a cut' cut
  expect_match "the receipt" "$(sim_receipt)" "^$(sed 's/[][\.|()*+?{}^$]/\\&/g' "$here/cli_receipt.expected")\$"
  # Its bytes, which the printer simulator draws as the receipt's picture.
  python3 "$here/cli_receipt_bytes.py" "$sim_dir/session" "$work/receipt.bin" &&
    cmp "$work/receipt.bin" "$here/cli_receipt.bin" || fail "the receipt's bytes differ from cli_receipt.bin"
}

section_codepage() {
  echo "== text in the printer's character table: PC437 by default, PC858 with the euro sign"
  cafe="Café crème 3,50 €"
  terminal pc437 --model KE1
  [ -z "${KESTRUNE_CODE_PAGE:-}" ] || fail "a terminal without --code-page exports KESTRUNE_CODE_PAGE"
  sim_receipt >/dev/null
  check 0 '^kestrune print-text: PC437 has no code for 1 character of the text \(U\+20AC\), printed as "\?"\. --code-page or KESTRUNE_CODE_PAGE names the printer.s table: PC437, PC850, PC852, PC858, PC866 or WPC1252'$'\n''queued 1 line at size 0' \
    print-text "$cafe"
  check_printed '^text "Caf\\x82 cr\\x8ame 3,50 \?"\|lf\|cr\|lf$'
  # One warning for all lines, with each character once; bytes that are not UTF-8.
  check 0 '^kestrune print-text: PC437 has no code for 4 characters of the text \(U\+20AC U\+4E2D U\+FFFD\), printed as "\?"; U\+FFFD stands for bytes that are not UTF-8\. [^'$'\n'']*'$'\n''queued 3 lines' \
    print-text "3,50 €" "中 €" $'x\xffy'
  check_printed '^text "3,50 \?"\|lf\|cr\|text "\? \?"\|lf\|cr\|text "x\?y"\|lf\|cr\|lf$'
  check 0 '^queued 2 lines' print-text --code-page pc858 "$cafe" "Øre ¥"
  check_printed '^text "Caf\\x82 cr\\x8ame 3,50 \\xd5"\|lf\|cr\|text "\\x9dre \\xbe"\|lf\|cr\|lf$'
  out=$(printf '\xef\xbb\xbfCaf\xc3\xa9\n' | KESTRUNE_CODE_PAGE=PC858 LD_LIBRARY_PATH=$work/lib "$cli" print-text 2>&1) ||
    fail "print-text from standard input in UTF-8: $out"
  check_printed '^text "Caf\\x82"\|lf\|cr\|lf$'
  # The other tables, as ESC t numbers them on printers.
  check 0 '^queued 1 line' print-text --code-page PC850 "Øre ¥"
  check_printed '^text "\\x9dre \\xbe"\|lf\|cr\|lf$'
  check 0 '^queued 1 line' print-text --code-page PC852 "Łódź"
  check_printed '^text "\\x9d\\xa2d\\xab"\|lf\|cr\|lf$'
  check 0 '^queued 1 line' print-text --code-page pc866 "Привет"
  check_printed '^text "\\x8f\\xe0\\xa8\\xa2\\xa5\\xe2"\|lf\|cr\|lf$'
  check 0 '^queued 1 line' print-text --code-page WPC1252 "Café 3,50 €"
  check_printed '^text "Caf\\xe9 3,50 \\x80"\|lf\|cr\|lf$'
  KESTRUNE_CODE_PAGE=PC860 check 2 '^kestrune print-text: KESTRUNE_CODE_PAGE "PC860" is no code page of the printer: PC437, PC850, PC852, PC858, PC866 or WPC1252$' print-text x
  check 2 '^kestrune print-text: --code-page "latin1" is no code page' print-text --code-page latin1 x
  KESTRUNE_CODE_PAGE=bogus check 0 '^queued' print-text --code-page PC437 "plain"
  check_printed '^text "plain"\|lf\|cr\|lf$'
  # A terminal whose printer has PC858: the tool takes it from kestrune.env, and
  # the receipt's picture is drawn from the same table.
  terminal pc858 --model KE1 --code-page PC858
  [ "${KESTRUNE_CODE_PAGE:-}" = PC858 ] || fail "kestrune.env: KESTRUNE_CODE_PAGE=${KESTRUNE_CODE_PAGE:-}"
  expect_match "the printer's table" "$(sim_cmd printer table)" '^ok PC858$'
  check 0 '^queued 1 line' print-text "$cafe"
  check 0 '^queued a cut' cut
  expect_match "the PC858 receipt" "$(sim_receipt)" '^text "Caf\\x82 cr\\x8ame 3,50 \\xd5"\|lf\|cr\|lf\|cut$'
  unset KESTRUNE_CODE_PAGE
}
for section in "${sections[@]}"; do
  declare -F "section_$section" >/dev/null || { echo "cli_test.sh: no section $section" >&2; exit 2; }
  "section_$section"
done
finish

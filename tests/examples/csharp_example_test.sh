#!/usr/bin/env bash
# The C# example built with Mono as its README says, run on a virtual
# terminal with both sets of declarations (on Linux the _stdcall twins reach
# the same functions), its text in the printer's table; and its project file
# for Windows, which cannot be built here without the .NET SDK, read for what
# it must say.
#   csharp_example_test.sh <kestrune-sim> <the library under its SONAME> <examples dir> <mcs> <mono> <python>
set -uo pipefail
sim=$1 library=$2 examples=$3 mcs=$4 mono=$5 python=$6
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'sim_stop; rm -rf "$work"' EXIT
# shellcheck source=../tools/sim_session.sh
source "$here/../tools/sim_session.sh"
# shellcheck source=example_terminal.sh
source "$here/example_terminal.sh"
export KESTRUNE_INSTANCE=${KESTRUNE_INSTANCE:-csharp-example-test}
csharp=$examples/csharp

echo "== mcs, as examples/csharp/README.md says"
mkdir -p "$work/bin"
(cd "$csharp" && "$mcs" -nologo -out:"$work/bin/checkout.exe" Kestrune.cs Checkout.cs) || fail "mcs checkout.exe"
cp "$csharp/checkout.exe.config" "$work/bin/"
"$mcs" -nologo -out:"$work/bin/PrintLines.exe" "$here/PrintLines.cs" "$csharp/Kestrune.cs" || fail "mcs PrintLines.exe"
cp "$csharp/checkout.exe.config" "$work/bin/PrintLines.exe.config"
export LD_LIBRARY_PATH=$work/lib

echo "== the checkout on a virtual terminal"
example_terminal pc437 --model KC1 --weight 1.235
for calling in stdcall cdecl; do
  run_held 'text "Thank you"|cut|pulse' env KESTRUNE_CALLING=$calling "$mono" "$work/bin/checkout.exe"
  checkout_said "checkout.exe ($calling)"
  expect_match "the receipt ($calling)" "$printed" '^size 1\|text " {13}KESTRUNE MARKET"\|lf\|cr\|init\|text "Apples 01\.2350 kg"\|lf\|cr\|text "Thank you"\|lf\|cr\|text "Merci, \\x85 bient\\x93t"\|lf\|cr\|lf\|cut\|pulse 0 200 232$'
done

echo "== Terminal.CodePage: KESTRUNE_CODE_PAGE, PC437 when unset, or set"
run_held 'text "x"' "$mono" "$work/bin/PrintLines.exe" "Café crème 3,50 €" x
expect_match "PC437 text" "$printed" '^text "Caf\\x82 cr\\x8ame 3,50 \?"\|lf\|cr\|text "x"'
expect_match "PC437 missing" "$said" 'no code in PC437: 1'
example_terminal pc858 --model KC1 --weight 1.235 --code-page PC858
run_held 'text "x"' "$mono" "$work/bin/PrintLines.exe" "Café crème 3,50 €" "€ 𝄞" x
expect_match "PC858 text" "$printed" '^text "Caf\\x82 cr\\x8ame 3,50 \\xd5"\|lf\|cr\|text "\\xd5 \?"\|lf\|cr\|text "x"'
run_held 'text "x"' env -u KESTRUNE_CODE_PAGE "$mono" "$work/bin/PrintLines.exe" --code-page pc858 "Øre" x
expect_match "CodePage set" "$printed" '^text "\\x9dre"\|lf\|cr\|text "x"'

echo "== Checkout.csproj: a console program of the same sources for x86, x64 and AnyCPU"
"$python" - "$csharp/Checkout.csproj" <<'PY' || fail "Checkout.csproj"
import sys
import xml.etree.ElementTree as ET
project = ET.parse(sys.argv[1]).getroot()
assert project.tag == "Project" and project.get("Sdk") == "Microsoft.NET.Sdk", project.attrib
properties = {e.tag: (e.text or "").strip() for group in project.iter("PropertyGroup") for e in group}
for name, value in {"OutputType": "Exe", "Platforms": "AnyCPU;x86;x64", "Prefer32Bit": "false",
                    "PlatformTarget": "$(Platform)", "AssemblyName": "checkout"}.items():
    assert properties.get(name) == value, (name, properties.get(name))
# The DLL that fits each platform, and both for AnyCPU.
copied = {e.get("Include") for group in project.iter("ItemGroup") for e in group}
assert {"$(Platform)\\kestrune.dll", "x86\\kestrune.dll", "x64\\kestrune.dll"} <= copied, copied
assert properties.get("TargetFramework") or properties.get("TargetFrameworks"), properties
PY

finish

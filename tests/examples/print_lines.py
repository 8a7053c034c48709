"""Queues its arguments as one receipt through the kestrune module and stays
until its input ends: print_lines.py [--code-page NAME] LINE..."""

import sys

import kestrune

arguments = sys.argv[1:]
code_page = None
if arguments[:1] == ["--code-page"]:
    code_page, arguments = arguments[1], arguments[2:]
for line in arguments:
    result = kestrune.print_text(line, code_page=code_page)
    if result != kestrune.Result.HS_OK:
        sys.exit(f"PrintText gave {result!r}")
print("BeginPrint:", kestrune.begin_print().name, flush=True)
sys.stdin.read()

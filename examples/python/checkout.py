#!/usr/bin/env python3
"""A small checkout: weighs, prints the receipt, cuts it and opens the drawer.
Run it with the kestrune package installed (pip install .), or from this
folder. It stays until its input ends, so that the library's printer thread can
finish the receipt. The receipt's text goes in the printer's character table,
KESTRUNE_CODE_PAGE (PC437 when unset; PC858 has the euro sign)."""

import sys

import kestrune


def name(result) -> str:
    return getattr(result, "name", str(result))


def main() -> int:
    try:
        weighing = kestrune.read_weight()
    except kestrune.LibraryNotFoundError as error:
        print(error, file=sys.stderr)
        return 2
    print(f"read_standard: {name(weighing.result)} \"{weighing.frame}\"")
    if weighing.result != kestrune.Result.HS_OK:
        return 1
    lines = [("KESTRUNE MARKET", 35), (f"Apples {weighing.weight:.3f} kg", 0), ("Thank you", 0),
             ("Merci, à bientôt", 0)]
    for text, size in lines:
        result = kestrune.print_text(text, size)
        print(f"PrintText: {name(result)}")
        if result != kestrune.Result.HS_OK:
            return 1
    print(f"BeginPrint: {name(kestrune.begin_print())}")
    print(f"CutPaper: {name(kestrune.cut_paper())}")
    print(f"OpenCashDrawerEx: {name(kestrune.open_cash_drawer())}", flush=True)
    sys.stdin.read()
    return 0


if __name__ == "__main__":
    sys.exit(main())

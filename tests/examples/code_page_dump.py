"""The printer's character tables as the kestrune Python module encodes text
(Python's cp437 and cp858 codecs), in code_page_dump.cpp's form."""

import sys
import warnings

import kestrune

warnings.simplefilter("ignore", kestrune.CodePageWarning)
text = "".join(chr(c) for c in range(0x10000) if not 0xD800 <= c <= 0xDFFF) + "\U0001F600"
for page, codec in kestrune.CODE_PAGES.items():
    decoded = bytes(range(256)).decode(codec)
    print(f"{page} decode " + " ".join(f"{ord(c):04X}" for c in decoded))
    print(f"{page} encode " + kestrune.encode_text(text, page).hex().upper())
sys.stdout.flush()

"""Every printer character table of the tool and the receipt pictures as
Python's own codecs have it, in code_page_dump.cpp's form: cp437, cp850,
cp852, cp858, cp866 and cp1252 (WPC1252). The five bytes that cp1252 leaves
undefined are the C1 controls of their number, as Windows converts them; no
other byte or character is taken from anywhere but the codecs."""

import codecs
import sys

TABLES = [("PC437", "cp437"), ("PC850", "cp850"), ("PC852", "cp852"), ("PC858", "cp858"),
          ("PC866", "cp866"), ("WPC1252", "cp1252")]
UNDEFINED_1252 = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def c1_controls(error):
    """cp1252's undefined bytes both ways, and "?" for any other character."""
    piece = error.object[error.start:error.end]
    if isinstance(error, UnicodeDecodeError):
        assert all(b in UNDEFINED_1252 for b in piece), error
        return "".join(chr(b) for b in piece), error.end
    return bytes(ord(c) if ord(c) in UNDEFINED_1252 else 0x3F for c in piece), error.end


codecs.register_error("wpc1252", c1_controls)
text = "".join(chr(c) for c in range(0x10000) if not 0xD800 <= c <= 0xDFFF) + "\U0001F600"
for page, codec in TABLES:
    # Only cp1252 has bytes without a character; no table has "?" for another.
    errors = "wpc1252" if codec == "cp1252" else "strict"
    decoded = bytes(range(256)).decode(codec, errors=errors)
    print(f"{page} decode " + " ".join(f"{ord(c):04X}" for c in decoded))
    errors = "wpc1252" if codec == "cp1252" else "replace"
    print(f"{page} encode " + text.encode(codec, errors=errors).hex().upper())
sys.stdout.flush()

"""The terminal's scale board, receipt printer and cash drawer through Kestrune.

The library is found by the path KESTRUNE_LIBRARY gives, else as
"libkestrune.so.0" from the system's library path (Linux) or as "kestrune.dll"
in the current folder, the program's folder or a folder of PATH (Windows;
first in their subfolder x64 for a 64-bit Python, x86 for a 32-bit one, as a
process loads only the DLL of its own bitness: the win64 kit's or the win32
kit's). When it cannot be loaded, the first call
raises LibraryNotFoundError, which says what was tried. The library reads its
configuration DalvexKestrune.xml from its own folder.

The library sends printed texts to the printer byte for byte, and the printer
prints each byte from its character table. So a str is encoded in that table:
CODE_PAGE ("PC437", the printers' default, unless KESTRUNE_CODE_PAGE names
another) or the code_page argument of print_text ("PC858" has the euro sign).
A character the table has no code for prints as "?" (with a CodePageWarning).
bytes go as they are.

The functions return the result codes as Result members; kestrune.checked has
the same operations raising KestruneError instead.
"""

import ctypes
import enum
import os
import sys
import warnings
from typing import NamedTuple, Optional, Union

from ._loading import LibraryNotFoundError
from ._loading import load as _load_library

__all__ = [
    "CODE_PAGE", "CODE_PAGES", "ENCODING", "CodePageWarning", "LibraryNotFoundError", "Result",
    "Weighing", "load", "encode_text", "open_scale", "close_scale", "read_weight", "zero", "tare",
    "tare_by_key", "preset_tare", "clear_tare", "open_printer", "close_printer", "print_text",
    "begin_print", "cut_paper", "print_bitmap_file", "open_cash_drawer",
]


class Result(enum.IntEnum):
    """The result codes of the header. A failure to open the scale port comes
    back from zero() as -2 and from the tare operations as -1, the values of
    HS_OVERLOAD and HS_UNDERLOAD."""

    HS_OK = 240
    HS_FAIL = 255
    HS_NO_ACK = 1
    HS_UNDERLOAD = -1
    HS_OVERLOAD = -2
    HS_TARE_REJECTED = 3
    HS_BAD_TARE_TEXT = 4
    HS_NO_WEIGHT = 5


class Weighing(NamedTuple):
    """What read_weight() got: the result and the 16-character frame (status
    digit, 7-character weight, "P", 7-character tare). weight is the weight in
    kilograms as a number (None when the frame holds none), weight_text the
    frame's own 7 characters ("01.2350")."""

    result: Union[Result, int]
    frame: str

    @property
    def weight(self) -> Optional[float]:
        try:
            return float(self.weight_text)
        except ValueError:
            return None

    @property
    def weight_text(self) -> str:
        return self.frame[1:8]

    @property
    def tare(self) -> str:
        return self.frame[9:16]


class CodePageWarning(UserWarning):
    """Text had characters that the printer's table has no code for."""


# The printer's character tables and Python's codecs for them; they agree
# byte for byte with the tables of the printer simulator and the tool.
CODE_PAGES = {"PC437": "cp437", "PC858": "cp858"}
# The table of the terminal's printer.
CODE_PAGE = os.environ.get("KESTRUNE_CODE_PAGE") or "PC437"
# File paths and tare texts: as a C program of the system passes them.
ENCODING = "mbcs" if sys.platform == "win32" else "utf-8"

# The frame and tare buffers are larger than anything the library writes.
_BUFFER_SIZE = 64
_library = None

_BUFFER_NAMES = ("read_standard", "send_tare", "set_tare_bykey", "send_pre_tare", "clear_tare")
_ARGUMENTS = {
    "OpenADCom": [ctypes.c_int, ctypes.c_int],
    "PrintText": [ctypes.c_char_p, ctypes.c_int],
    "PrintBitmapFile": [ctypes.c_char_p, ctypes.c_int],
    "BeginPrint": [ctypes.c_int],
    "CutPaper": [ctypes.c_int],
    **{name: [ctypes.c_char_p] for name in _BUFFER_NAMES},
}


def load(path: Optional[str] = None) -> ctypes.CDLL:
    """Loads the library (once; later calls return it): from `path`, else as
    the module's docstring says. Raises LibraryNotFoundError (an OSError)."""
    global _library
    if _library is None:
        library = _load_library(path)
        for name, arguments in _ARGUMENTS.items():
            getattr(library, name).argtypes = arguments
        _library = library
    return _library


def _result(value: int) -> Union[Result, int]:
    try:
        return Result(value)
    except ValueError:
        return value


def _codec(code_page: Optional[str]) -> "tuple[str, str]":
    name = (code_page or CODE_PAGE).upper()
    if name not in CODE_PAGES:
        raise ValueError(f"{code_page or CODE_PAGE!r} is no code page of the printer: "
                         f"{' or '.join(CODE_PAGES)}")
    return name, CODE_PAGES[name]


def encode_text(text: Union[str, bytes], code_page: Optional[str] = None) -> bytes:
    """The bytes that print `text` on a printer with that character table
    (CODE_PAGE when not given): "?" for a character it has no code for, with
    a CodePageWarning. bytes are returned as they are; plain ASCII gives the
    same bytes in every table."""
    if isinstance(text, bytes):
        return text
    name, codec = _codec(code_page)
    encoded = text.encode(codec, errors="replace")
    if encoded.count(b"?") != text.count("?"):
        missing = sorted({c for c in text if c.encode(codec, errors="ignore") == b""})
        listed = " ".join(f"U+{ord(c):04X}" for c in missing)
        warnings.warn(f"{name} has no code for {listed}: printed as \"?\"", CodePageWarning,
                      stacklevel=2)
    return encoded


def _narrow(value: Union[str, bytes]) -> bytes:
    return value.encode(ENCODING) if isinstance(value, str) else value


def _buffer_call(name: str, text: str = "") -> "tuple[Union[Result, int], str]":
    buffer = ctypes.create_string_buffer(_narrow(text), _BUFFER_SIZE)
    result = getattr(load(), name)(buffer)
    return _result(result), buffer.value.decode("ascii", "replace")


def open_scale(port: int = 6, baud_rate: int = 9600) -> bool:
    """OpenADCom: the port and rate come from the configuration; the arguments
    are passed on as the API takes them."""
    return load().OpenADCom(port, baud_rate) == 1


def close_scale() -> bool:
    return load().CloseADCom() == 1


def read_weight() -> Weighing:
    result, frame = _buffer_call("read_standard")
    return Weighing(result, frame)


def zero() -> Union[Result, int]:
    return _result(load().send_zero())


def tare() -> "tuple[Union[Result, int], str]":
    """send_tare: the load on the plate becomes the tare; returns the tare text."""
    return _buffer_call("send_tare")


def tare_by_key() -> "tuple[Union[Result, int], str]":
    return _buffer_call("set_tare_bykey")


def preset_tare(text: str) -> "tuple[Union[Result, int], str]":
    """send_pre_tare with a tare text such as "1.5000" (spaces, point, digits)."""
    return _buffer_call("send_pre_tare", text)


def clear_tare() -> "tuple[Union[Result, int], str]":
    return _buffer_call("clear_tare")


def open_printer() -> Union[Result, int]:
    return _result(load().OpenPrinter())


def close_printer() -> Union[Result, int]:
    return _result(load().ClosePrinterEx())


def print_text(text: Union[str, bytes], font_size: int = 0, *,
               code_page: Optional[str] = None) -> Union[Result, int]:
    """Queues one line, encoded in the printer's table (encode_text); font
    sizes 30 to 39 print double height (GS ! 1), 40 and more triple height
    (GS ! 2)."""
    return _result(load().PrintText(encode_text(text, code_page), font_size))


def begin_print() -> Union[Result, int]:
    """Hands the lines queued since the last call to the printer as one receipt."""
    return _result(load().BeginPrint(0))


def cut_paper() -> Union[Result, int]:
    return _result(load().CutPaper(0))


def print_bitmap_file(path: Union[str, bytes, "os.PathLike[str]"]) -> Union[Result, int]:
    return _result(load().PrintBitmapFile(_narrow(os.fspath(path)), 0))


def open_cash_drawer() -> Union[Result, int]:
    return _result(load().OpenCashDrawerEx())

"""The terminal's scale board, receipt printer and cash drawer through Kestrune.

The library is found by the name KESTRUNE_LIBRARY gives (a path), else as
"libkestrune.so.0" (Linux, from the system's library path) or "kestrune.dll"
(Windows, a 32-bit Python for the 32-bit DLL). It reads its configuration
DalvexKestrune.xml from its own folder.

The library sends printed texts to the printer byte for byte. A str is encoded
as a C program of the system would pass it (the ANSI code page on Windows,
UTF-8 on Linux; change ENCODING to suit the printer), bytes go as they are.
Results are Result members where the value is one of the codes.
"""

import ctypes
import enum
import os
import sys
from typing import NamedTuple, Optional, Union

__all__ = [
    "ENCODING", "Result", "Weighing", "load", "open_scale", "close_scale", "read_weight", "zero", "tare",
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
    digit, 7-character weight, "P", 7-character tare)."""

    result: Union[Result, int]
    frame: str

    @property
    def weight(self) -> str:
        return self.frame[1:8]

    @property
    def tare(self) -> str:
        return self.frame[9:16]


# The frame and tare buffers are larger than anything the library writes.
_BUFFER_SIZE = 64
_library = None
ENCODING = "mbcs" if sys.platform == "win32" else "utf-8"


def _default_name() -> str:
    return "kestrune.dll" if sys.platform == "win32" else "libkestrune.so.0"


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
    """Loads the library (once; later calls return it). The plain names use the
    C calling convention on both systems, so CDLL fits both."""
    global _library
    if _library is None:
        library = ctypes.CDLL(path or os.environ.get("KESTRUNE_LIBRARY") or _default_name())
        for name, arguments in _ARGUMENTS.items():
            getattr(library, name).argtypes = arguments
        _library = library
    return _library


def _result(value: int) -> Union[Result, int]:
    try:
        return Result(value)
    except ValueError:
        return value


def _text(value: Union[str, bytes]) -> bytes:
    return value.encode(ENCODING) if isinstance(value, str) else value


def _buffer_call(name: str, text: str = "") -> "tuple[Union[Result, int], str]":
    buffer = ctypes.create_string_buffer(_text(text), _BUFFER_SIZE)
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


def print_text(text: Union[str, bytes], font_size: int = 0) -> Union[Result, int]:
    """Queues one line; font sizes 30 to 39 print double height (GS ! 1), 40
    and more triple height (GS ! 2)."""
    return _result(load().PrintText(_text(text), font_size))


def begin_print() -> Union[Result, int]:
    """Hands the lines queued since the last call to the printer as one receipt."""
    return _result(load().BeginPrint(0))


def cut_paper() -> Union[Result, int]:
    return _result(load().CutPaper(0))


def print_bitmap_file(path: str) -> Union[Result, int]:
    return _result(load().PrintBitmapFile(_text(path), 0))


def open_cash_drawer() -> Union[Result, int]:
    return _result(load().OpenCashDrawerEx())

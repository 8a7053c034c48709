"""The operations of kestrune raising KestruneError instead of returning a
result code: for a checkout that lets failures travel as exceptions.

    from kestrune import checked
    try:
        weighing = checked.read_weight()
        checked.print_text(f"Apples {weighing.weight:.3f} kg")
        checked.begin_print()
    except checked.WeightOutOfRange as out:
        show("over or under the range", out.weighing)
    except checked.KestruneError as error:
        show(error)  # "PrintText gave HS_FAIL"

Each function returns what the plain one returns besides the result (the
weighing, the tare text) or nothing.
"""

from typing import Optional, Union

import kestrune
from kestrune import Result, Weighing

__all__ = [
    "KestruneError", "WeightOutOfRange", "open_scale", "close_scale", "read_weight", "zero",
    "tare", "tare_by_key", "preset_tare", "clear_tare", "open_printer", "close_printer",
    "print_text", "begin_print", "cut_paper", "print_bitmap_file", "open_cash_drawer",
]


class KestruneError(Exception):
    """An operation of the library did not succeed: `operation` is its name
    in the C API, `result` what it returned (a Result member where the value
    is one), `text` the frame or tare text it left, if any."""

    def __init__(self, operation: str, result: Union[Result, int], text: Optional[str] = None):
        self.operation = operation
        self.result = result
        self.text = text
        name = getattr(result, "name", str(result))
        super().__init__(f"{operation} gave {name}" + (f" ({text!r})" if text else ""))


class WeightOutOfRange(KestruneError):
    """read_standard found the weight under (HS_UNDERLOAD) or over
    (HS_OVERLOAD) the scale's range; `weighing` has the frame."""

    def __init__(self, weighing: Weighing):
        super().__init__("read_standard", weighing.result, weighing.frame)
        self.weighing = weighing


def _check(operation: str, result: Union[Result, int], text: Optional[str] = None) -> None:
    if result != Result.HS_OK:
        raise KestruneError(operation, result, text)


def _checked_text(operation: str, outcome: "tuple[Union[Result, int], str]") -> str:
    result, text = outcome
    _check(operation, result, text)
    return text


def open_scale(port: int = 6, baud_rate: int = 9600) -> None:
    if not kestrune.open_scale(port, baud_rate):
        raise KestruneError("OpenADCom", 0)


def close_scale() -> None:
    if not kestrune.close_scale():
        raise KestruneError("CloseADCom", 0)


def read_weight() -> Weighing:
    weighing = kestrune.read_weight()
    if weighing.result in (Result.HS_UNDERLOAD, Result.HS_OVERLOAD):
        raise WeightOutOfRange(weighing)
    _check("read_standard", weighing.result, weighing.frame)
    return weighing


def zero() -> None:
    _check("send_zero", kestrune.zero())


def tare() -> str:
    return _checked_text("send_tare", kestrune.tare())


def tare_by_key() -> str:
    return _checked_text("set_tare_bykey", kestrune.tare_by_key())


def preset_tare(text: str) -> str:
    return _checked_text("send_pre_tare", kestrune.preset_tare(text))


def clear_tare() -> str:
    return _checked_text("clear_tare", kestrune.clear_tare())


def open_printer() -> None:
    _check("OpenPrinter", kestrune.open_printer())


def close_printer() -> None:
    _check("ClosePrinterEx", kestrune.close_printer())


def print_text(text: Union[str, bytes], font_size: int = 0, *,
               code_page: Optional[str] = None) -> None:
    _check("PrintText", kestrune.print_text(text, font_size, code_page=code_page))


def begin_print() -> None:
    _check("BeginPrint", kestrune.begin_print())


def cut_paper() -> None:
    _check("CutPaper", kestrune.cut_paper())


def print_bitmap_file(path) -> None:
    _check("PrintBitmapFile", kestrune.print_bitmap_file(path))


def open_cash_drawer() -> None:
    _check("OpenCashDrawerEx", kestrune.open_cash_drawer())

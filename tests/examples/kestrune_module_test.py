"""The kestrune module without a terminal: where it looks for the library and
what it says when it is not there (the Windows search too, with the system
stood in for), the text in the printer's tables, and the exceptions of
kestrune.checked over the result codes (with a stand-in library)."""

import ntpath
import os
import struct
import subprocess
import sys
import unittest
import warnings

import kestrune
from kestrune import _loading, checked


class LibraryLoading(unittest.TestCase):
    def test_kestrune_library_names_the_file(self):
        self.assertEqual(_loading.candidates("linux", {"KESTRUNE_LIBRARY": "/opt/k/libkestrune.so.0"},
                                             "/x", "a.py"), ["/opt/k/libkestrune.so.0"])
        self.assertEqual(_loading.candidates("linux", {}, "/x", "a.py"), ["libkestrune.so.0"])

    def test_a_missing_library_names_kestrune_library(self):
        with self.assertRaises(kestrune.LibraryNotFoundError) as raised:
            _loading.load("/no/such/libkestrune.so.0")
        self.assertIsInstance(raised.exception, OSError)
        self.assertIn("/no/such/libkestrune.so.0", str(raised.exception))
        self.assertIn("set KESTRUNE_LIBRARY to the library file", str(raised.exception))

    def test_windows_searches_the_folders_a_c_program_would(self):
        environ = {"PATH": r"C:\Windows;C:\Tools;;c:\shop"}
        self.assertEqual(_loading.candidates("win32", environ, "C:\\Shop", "bin\\checkout.py", bits=32),
                         [r"C:\Shop\x86\kestrune.dll", r"C:\Shop\kestrune.dll",
                          r"C:\Shop\bin\x86\kestrune.dll", r"C:\Shop\bin\kestrune.dll",
                          r"C:\Windows\x86\kestrune.dll", r"C:\Windows\kestrune.dll",
                          r"C:\Tools\x86\kestrune.dll", r"C:\Tools\kestrune.dll"])
        self.assertEqual(_loading.candidates("win32", {}, "C:\\Shop", "", bits=64),
                         [r"C:\Shop\x64\kestrune.dll", r"C:\Shop\kestrune.dll"])
        self.assertEqual(_loading.candidates("win32", {"KESTRUNE_LIBRARY": r"lib\kestrune.dll"},
                                             "C:\\Shop", ""), [r"C:\Shop\lib\kestrune.dll"])

    def test_windows_loads_the_first_dll_found_by_its_path_with_its_folder_added(self):
        loaded, added = [], []
        library = _loading.load(platform="win32", environ={"PATH": r"C:\Tools"}, cwd="C:\\Shop",
                                exists=lambda path: path == r"C:\Tools\kestrune.dll",
                                loader=lambda path: loaded.append(path) or "dll",
                                add_dll_directory=lambda folder: added.append(folder))
        self.assertEqual(library, "dll")
        self.assertEqual(loaded, [r"C:\Tools\kestrune.dll"])
        self.assertEqual(added, [r"C:\Tools"])

    def test_windows_without_the_dll_says_where_it_looked(self):
        with self.assertRaises(kestrune.LibraryNotFoundError) as raised:
            _loading.load(platform="win32", environ={}, cwd="C:\\Shop", exists=lambda path: False,
                          loader=self.fail, add_dll_directory=self.fail)
        message = str(raised.exception)
        self.assertIn(r"C:\Shop\kestrune.dll: no such file", message)
        self.assertIn("set KESTRUNE_LIBRARY to the path of kestrune.dll", message)
        self.assertIn(f"this Python is {8 * struct.calcsize('P')}-bit and loads only the", message)

    def test_windows_goes_past_a_dll_of_the_other_bitness(self):
        def loader(path):
            if path == r"C:\Shop\kestrune.dll":
                raise OSError("[WinError 193] %1 is not a valid Win32 application")
            return "dll"
        library = _loading.load(platform="win32", environ={"PATH": r"C:\Tools"}, cwd="C:\\Shop",
                                exists=lambda path: ntpath.dirname(path) in (r"C:\Shop", r"C:\Tools"),
                                loader=loader, add_dll_directory=lambda folder: None)
        self.assertEqual(library, "dll")


class PrinterText(unittest.TestCase):
    CAFE = "Café crème 3,50 €"

    def test_text_in_each_table(self):
        self.assertEqual(kestrune.encode_text(self.CAFE, "PC858"), b"Caf\x82 cr\x8ame 3,50 \xd5")
        self.assertEqual(kestrune.encode_text(self.CAFE, "pc858"), b"Caf\x82 cr\x8ame 3,50 \xd5")
        with self.assertWarnsRegex(kestrune.CodePageWarning, r"PC437 has no code for U\+20AC"):
            self.assertEqual(kestrune.encode_text(self.CAFE, "PC437"), b"Caf\x82 cr\x8ame 3,50 ?")

    def test_ascii_and_bytes_stay_as_they_are(self):
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            self.assertEqual(kestrune.encode_text("TOTAL 2.96 ?", "PC437"), b"TOTAL 2.96 ?")
            self.assertEqual(kestrune.encode_text(b"\x1b\xd5", "PC437"), b"\x1b\xd5")

    def test_an_unknown_table_is_refused(self):
        with self.assertRaisesRegex(ValueError, "'PC850' is no code page of the printer: PC437 or PC858"):
            kestrune.encode_text("x", "PC850")

    def test_the_default_table_comes_from_kestrune_code_page(self):
        script = "import kestrune; print(kestrune.CODE_PAGE, kestrune.encode_text('\u20ac').hex())"
        for value, expected in (("PC858", "PC858 d5"), ("", "PC437 3f")):
            environ = dict(os.environ, KESTRUNE_CODE_PAGE=value, PYTHONWARNINGS="ignore")
            output = subprocess.run([sys.executable, "-c", script], env=environ, check=True,
                                    capture_output=True, text=True).stdout.strip()
            self.assertEqual(output, expected)


class WeightOfAFrame(unittest.TestCase):
    def test_the_weight_in_kilograms_and_the_frame_text(self):
        cases = [("001.2350P00.0000", 1.235, "01.2350"), ("0-0.0050P00.0000", -0.005, "-0.0050"),
                 ("0 15.045P 0.0000", 15.045, " 15.045"), ("1  60.00P00.0000", 60.0, "  60.00"),
                 ("0-------P-------", None, "-------"), ("", None, "")]
        for frame, weight, text in cases:
            with self.subTest(frame):
                weighing = kestrune.Weighing(kestrune.Result.HS_OK, frame)
                self.assertEqual(weighing.weight, weight)
                self.assertEqual(weighing.weight_text, text)


class StandInLibrary:
    """Answers every call with the result it was given for that name."""

    def __init__(self, **results):
        self.results = results

    def __getattr__(self, name):
        def call(*arguments):
            if name == "read_standard":
                arguments[0].value = b"115.5000P00.0000"
            return self.results.get(name, 240)
        return call


class CheckedLayer(unittest.TestCase):
    def setUp(self):
        self.addCleanup(setattr, kestrune, "_library", kestrune._library)

    def use(self, **results):
        kestrune._library = StandInLibrary(**results)

    def test_hs_ok_returns_and_anything_else_raises(self):
        self.use()
        self.assertIsNone(checked.print_text("x"))
        self.assertEqual(checked.read_weight().weight, 15.5)
        cases = [("PrintText", lambda: checked.print_text("x"), 255, "PrintText gave HS_FAIL"),
                 ("BeginPrint", checked.begin_print, 255, "BeginPrint gave HS_FAIL"),
                 ("send_zero", checked.zero, -2, "send_zero gave HS_OVERLOAD"),
                 ("send_tare", checked.tare, 1, "send_tare gave HS_NO_ACK"),
                 ("OpenCashDrawerEx", checked.open_cash_drawer, 7, "OpenCashDrawerEx gave 7")]
        for name, operation, result, message in cases:
            with self.subTest(name):
                self.use(**{name: result})
                with self.assertRaises(checked.KestruneError) as raised:
                    operation()
                self.assertEqual(raised.exception.operation, name)
                self.assertEqual(raised.exception.result, result)
                self.assertTrue(str(raised.exception).startswith(message), str(raised.exception))

    def test_a_weight_out_of_range_carries_the_weighing(self):
        self.use(read_standard=-2)
        with self.assertRaises(checked.WeightOutOfRange) as raised:
            checked.read_weight()
        self.assertEqual(raised.exception.weighing.weight_text, "15.5000")
        self.assertIsInstance(raised.exception, checked.KestruneError)


if __name__ == "__main__":
    unittest.main()

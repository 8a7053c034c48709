"""Finding and loading the Kestrune library file."""

import ctypes
import ntpath
import os
import posixpath
import struct
import sys
from typing import Callable, List, Mapping, Optional

LINUX_NAME = "libkestrune.so.0"
WINDOWS_NAME = "kestrune.dll"


class LibraryNotFoundError(OSError):
    """The library could not be loaded. The message says what was tried and
    how to point the module at the library file (KESTRUNE_LIBRARY)."""


# Folders added to the DLL search path on Windows; closing their handles
# would take them out again, so they are kept for the life of the process.
_dll_directories = []


def _paths(platform: str):
    return ntpath if platform == "win32" else posixpath


def _bits() -> int:
    return struct.calcsize("P") * 8


def _machine_folder(bits: int) -> str:
    """Where a folder holds the DLL of one bitness beside the other's."""
    return "x64" if bits == 64 else "x86"


def candidates(platform: str, environ: Mapping[str, str], cwd: str, script: str,
               bits: Optional[int] = None) -> List[str]:
    """The files to try, in order. KESTRUNE_LIBRARY (a path) comes alone.
    Otherwise Linux leaves the search to the dynamic loader (the system's
    library path), while on Windows, where Python 3.8 and later look in
    neither the current folder nor PATH for a DLL, the folders a C program
    would search are tried in its order: the current folder, the program's
    (the script's) folder, then each folder of PATH. A process loads only a
    DLL of its own bitness, so in each folder the x64 (64-bit Python) or x86
    (32-bit) subfolder comes first; a DLL of the other bitness fails to load
    and the search goes on."""
    bits = bits or _bits()
    paths = _paths(platform)
    given = environ.get("KESTRUNE_LIBRARY")
    if given:
        return [paths.join(cwd, given) if platform == "win32" else given]
    if platform != "win32":
        return [LINUX_NAME]
    folders = [cwd]
    if script:
        folders.append(paths.dirname(paths.join(cwd, script)))
    folders += [folder for folder in environ.get("PATH", "").split(";") if folder]
    found: List[str] = []
    for folder in folders:
        for path in (paths.join(folder, _machine_folder(bits), WINDOWS_NAME), paths.join(folder, WINDOWS_NAME)):
            if all(path.lower() != known.lower() for known in found):
                found.append(path)
    return found


def _hint(platform: str, tried: List[str], bits: Optional[int] = None) -> str:
    if platform == "win32":
        bits = bits or _bits()
        kit = "win64" if bits == 64 else "win32"
        return ("set KESTRUNE_LIBRARY to the path of kestrune.dll (for example "
                "set KESTRUNE_LIBRARY=C:\\Kestrune\\kestrune.dll), or put the DLL in the current folder "
                f"or the program's; this Python is {bits}-bit and loads only the {bits}-bit kestrune.dll "
                f"(of the {kit} kit), which may lie in a subfolder {_machine_folder(bits)}")

    return ("install the library (the libkestrune0 package) or set KESTRUNE_LIBRARY to the "
            "library file, for example KESTRUNE_LIBRARY=/opt/kestrune/lib/libkestrune.so.0")


def load(path: Optional[str] = None, *, platform: str = sys.platform,
         environ: Mapping[str, str] = os.environ, cwd: Optional[str] = None,
         loader: Callable[[str], ctypes.CDLL] = ctypes.CDLL,
         exists: Callable[[str], bool] = os.path.isfile,
         add_dll_directory: Optional[Callable[[str], object]] = getattr(os, "add_dll_directory", None)
         ) -> ctypes.CDLL:
    """Loads the library from `path`, else from the first of candidates()
    that loads. The plain names use the C calling convention on both systems,
    so CDLL fits both. (The keyword arguments stand in for the system in tests.)"""
    cwd = cwd or os.getcwd()
    if path:
        tried = [_paths(platform).join(cwd, path) if platform == "win32" else path]
    else:
        script = sys.argv[0] if sys.argv and sys.argv[0] not in ("", "-c") else ""
        tried = candidates(platform, environ, cwd, script)
    errors = []
    for candidate in tried:
        if platform == "win32":
            if not exists(candidate):
                errors.append(f"{candidate}: no such file")
                continue
            # The DLL's own folder on the search path, for whatever it loads.
            if add_dll_directory is not None:
                _dll_directories.append(add_dll_directory(ntpath.dirname(candidate)))
        try:
            return loader(candidate)
        except OSError as error:
            # The dynamic loader's message begins with the name already.
            errors.append(str(error) if str(error).startswith(candidate) else f"{candidate}: {error}")
    raise LibraryNotFoundError(
        f"cannot load the Kestrune library ({'; '.join(errors)}): {_hint(platform, tried)}")

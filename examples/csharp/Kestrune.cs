// Kestrune for .NET: the library's real operations through P/Invoke. One source
// for both systems: on Windows the calls go to the NAME_stdcall exports with
// the standard convention (on x64, as on Linux, there is one convention and the
// twins are the plain functions), on Linux to the plain names.
// Mono on Linux finds "kestrune" as libkestrune.so.0 through the dllmap in
// checkout.exe.config; Windows loads kestrune.dll from the program's folder,
// or, for a program that runs as either bitness (AnyCPU), from its x64 or x86
// subfolder, whichever fits the process.
// Printed text goes in the printer's character table (CodePages, below).
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace Kestrune {

public enum Result {
  HS_OK = 240,
  HS_FAIL = 255,
  HS_NO_ACK = 1,
  HS_UNDERLOAD = -1,  // also send_tare's "scale port did not open"
  HS_OVERLOAD = -2,   // also send_zero's "scale port did not open"
  HS_TARE_REJECTED = 3,
  HS_BAD_TARE_TEXT = 4,
  HS_NO_WEIGHT = 5,
}

public static class Terminal {
  // KESTRUNE_CALLING=stdcall or cdecl picks one set of exports whatever the
  // system (on Linux both sets exist and reach the same functions).
  static Terminal() { ChooseDllFolder(); }
  static readonly bool Stdcall = UseStdcall();

  static bool UseStdcall() {
    string chosen = Environment.GetEnvironmentVariable("KESTRUNE_CALLING");
    if (chosen == "stdcall") return true;
    if (chosen == "cdecl") return false;
    return Environment.OSVersion.Platform == PlatformID.Win32NT;
  }

  // A process loads only a DLL of its own bitness: when the program's folder
  // holds x64\kestrune.dll or x86\kestrune.dll, the one that fits is searched
  // first, before the first call. (Windows only.)
  static void ChooseDllFolder() {
    if (Environment.OSVersion.Platform != PlatformID.Win32NT) return;
    string folder = System.IO.Path.Combine(AppDomain.CurrentDomain.BaseDirectory,
                                           Environment.Is64BitProcess ? "x64" : "x86");
    if (System.IO.File.Exists(System.IO.Path.Combine(folder, "kestrune.dll"))) SetDllDirectory(folder);
  }

  [DllImport("kernel32.dll", CharSet = CharSet.Unicode, SetLastError = true)]
  static extern bool SetDllDirectory(string folder);

  // The frame and tare buffers are larger than anything the library writes.
  const int BufferSize = 64;

  static string Text(byte[] buffer) {
    int end = Array.IndexOf(buffer, (byte)0);
    return Encoding.ASCII.GetString(buffer, 0, end < 0 ? buffer.Length : end);
  }

  static byte[] Buffer(string text) {
    byte[] buffer = new byte[BufferSize];
    Encoding.ASCII.GetBytes(text, 0, text.Length, buffer, 0);
    return buffer;
  }

  public static bool OpenScale(int port, int baudRate) {
    return (Stdcall ? S.OpenADCom(port, baudRate) : C.OpenADCom(port, baudRate)) == 1;
  }

  public static bool CloseScale() { return (Stdcall ? S.CloseADCom() : C.CloseADCom()) == 1; }

  // The frame: status digit, 7-character weight, "P", 7-character tare.
  public static Result ReadWeight(out string frame) {
    byte[] buffer = Buffer("");
    Result result = (Result)(Stdcall ? S.read_standard(buffer) : C.read_standard(buffer));
    frame = Text(buffer);
    return result;
  }

  public static Result Zero() { return (Result)(Stdcall ? S.send_zero() : C.send_zero()); }

  public static Result Tare(out string tare) {
    byte[] buffer = Buffer("");
    Result result = (Result)(Stdcall ? S.send_tare(buffer) : C.send_tare(buffer));
    tare = Text(buffer);
    return result;
  }

  public static Result PresetTare(string text, out string tare) {
    byte[] buffer = Buffer(text);
    Result result = (Result)(Stdcall ? S.send_pre_tare(buffer) : C.send_pre_tare(buffer));
    tare = Text(buffer);
    return result;
  }

  public static Result ClearTare(out string tare) {
    byte[] buffer = Buffer("");
    Result result = (Result)(Stdcall ? S.clear_tare(buffer) : C.clear_tare(buffer));
    tare = Text(buffer);
    return result;
  }

  public static Result OpenPrinter() { return (Result)(Stdcall ? S.OpenPrinter() : C.OpenPrinter()); }

  public static Result ClosePrinter() {
    return (Result)(Stdcall ? S.ClosePrinterEx() : C.ClosePrinterEx());
  }

  // The text goes to the printer in the system's narrow encoding (the ANSI code
  // page on Windows, UTF-8 on Linux), as a C program's would.
  // The printer's character table: set it, or KESTRUNE_CODE_PAGE names it,
  // else PC437 (the printers' default; PC858 has the euro sign).
  static CodePage? codePage;
  public static CodePage CodePage {
    get {
      if (codePage.HasValue) return codePage.Value;
      string name = Environment.GetEnvironmentVariable("KESTRUNE_CODE_PAGE");
      return string.IsNullOrEmpty(name) ? CodePage.PC437 : CodePages.Parse(name);
    }
    set { codePage = value; }
  }

  // The bytes of a text line as the printer prints it, zero-terminated for
  // the library; a character the table has no code for is "?" (`missing`).
  public static byte[] PrinterText(string text, out int missing) {
    byte[] encoded = CodePages.Encode(text, CodePage, out missing);
    byte[] line = new byte[encoded.Length + 1];
    Array.Copy(encoded, line, encoded.Length);
    return line;
  }

  // The text goes to the printer in the bytes of its table (CodePage).
  public static Result PrintText(string text, int fontSize) {
    int missing;
    byte[] line = PrinterText(text, out missing);
    return (Result)(Stdcall ? S.PrintText(line, fontSize) : C.PrintText(line, fontSize));
  }

  public static Result BeginPrint() { return (Result)(Stdcall ? S.BeginPrint(0) : C.BeginPrint(0)); }

  public static Result CutPaper() { return (Result)(Stdcall ? S.CutPaper(0) : C.CutPaper(0)); }

  public static Result PrintBitmapFile(string path) {
    return (Result)(Stdcall ? S.PrintBitmapFile(path, 0) : C.PrintBitmapFile(path, 0));
  }

  public static Result OpenCashDrawer() {
    return (Result)(Stdcall ? S.OpenCashDrawerEx() : C.OpenCashDrawerEx());
  }

  const string Library = "kestrune";

  // The plain names, C calling convention.
  static class C {
    const CallingConvention Cdecl = CallingConvention.Cdecl;
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int OpenADCom(int port, int baudRate);
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int CloseADCom();
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int read_standard([In, Out] byte[] frame);
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int send_zero();
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int send_tare([In, Out] byte[] tare);
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int send_pre_tare([In, Out] byte[] tare);
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int clear_tare([In, Out] byte[] tare);
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int OpenPrinter();
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int ClosePrinterEx();
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int PrintText(byte[] text, int fontSize);
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int BeginPrint(int unused);
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int CutPaper(int unused);
    [DllImport(Library, CallingConvention = Cdecl, CharSet = CharSet.Ansi)] public static extern int PrintBitmapFile(string path, int unused);
    [DllImport(Library, CallingConvention = Cdecl)] public static extern int OpenCashDrawerEx();
  }

  // The NAME_stdcall twins, standard Windows calling convention.
  static class S {
    const CallingConvention Std = CallingConvention.StdCall;
    [DllImport(Library, CallingConvention = Std, EntryPoint = "OpenADCom_stdcall")] public static extern int OpenADCom(int port, int baudRate);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "CloseADCom_stdcall")] public static extern int CloseADCom();
    [DllImport(Library, CallingConvention = Std, EntryPoint = "read_standard_stdcall")] public static extern int read_standard([In, Out] byte[] frame);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "send_zero_stdcall")] public static extern int send_zero();
    [DllImport(Library, CallingConvention = Std, EntryPoint = "send_tare_stdcall")] public static extern int send_tare([In, Out] byte[] tare);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "send_pre_tare_stdcall")] public static extern int send_pre_tare([In, Out] byte[] tare);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "clear_tare_stdcall")] public static extern int clear_tare([In, Out] byte[] tare);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "OpenPrinter_stdcall")] public static extern int OpenPrinter();
    [DllImport(Library, CallingConvention = Std, EntryPoint = "ClosePrinterEx_stdcall")] public static extern int ClosePrinterEx();
    [DllImport(Library, CallingConvention = Std, EntryPoint = "PrintText_stdcall")] public static extern int PrintText(byte[] text, int fontSize);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "BeginPrint_stdcall")] public static extern int BeginPrint(int unused);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "CutPaper_stdcall")] public static extern int CutPaper(int unused);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "PrintBitmapFile_stdcall", CharSet = CharSet.Ansi)] public static extern int PrintBitmapFile(string path, int unused);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "OpenCashDrawerEx_stdcall")] public static extern int OpenCashDrawerEx();
  }
}

// The printer's character tables for the text the checkout prints: the
// library sends a text's bytes unchanged, and the printer prints each byte
// from its table (PC437 unless its settings name another). The same tables as
// the printer simulator's and the kestrune tool's (tests/examples compares
// them byte for byte), written out so that every .NET and Mono has them.
public enum CodePage {
  PC437,  // the printers' default: accented letters, box drawing, no euro sign
  PC858,  // Western European, with the euro sign
}

public static class CodePages {
  // The characters of the bytes 0x80 to 0xFF; below 0x80 every table is ASCII.
  static readonly ushort[] Pc437 = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
      0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
      0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
      0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
      0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
      0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
  };

  static readonly ushort[] Pc858 = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
      0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
      0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
      0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
      0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
      0x00C8, 0x20AC, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
      0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
      0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
      0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
  };

  static readonly Dictionary<char, byte>[] Bytes = { Reverse(Pc437), Reverse(Pc858) };

  static Dictionary<char, byte> Reverse(ushort[] high) {
    var bytes = new Dictionary<char, byte>();
    for (int i = 0; i < high.Length; ++i) bytes[(char)high[i]] = (byte)(0x80 + i);
    return bytes;
  }

  // "PC437" or "PC858", letter case aside.
  public static CodePage Parse(string name) {
    foreach (CodePage page in Enum.GetValues(typeof(CodePage)))
      if (string.Equals(name, page.ToString(), StringComparison.OrdinalIgnoreCase)) return page;
    throw new ArgumentException("\"" + name + "\" is no code page of the printer: PC437 or PC858");
  }

  public static char CharacterOf(CodePage page, byte b) {
    if (b < 0x80) return (char)b;
    return (char)(page == CodePage.PC858 ? Pc858 : Pc437)[b - 0x80];
  }

  // The bytes that print the text on a printer with that table: "?" for a
  // character it has no code for (one for a character beyond U+FFFF), which
  // `missing` counts. Plain ASCII gives the same bytes in every table.
  public static byte[] Encode(string text, CodePage page, out int missing) {
    var bytes = new List<byte>(text.Length);
    Dictionary<char, byte> table = Bytes[(int)page];
    missing = 0;
    for (int i = 0; i < text.Length; ++i) {
      char c = text[i];
      byte b;
      if (c < 0x80) {
        bytes.Add((byte)c);
        continue;
      }
      if (!table.TryGetValue(c, out b)) {
        if (char.IsHighSurrogate(c) && i + 1 < text.Length && char.IsLowSurrogate(text[i + 1])) ++i;
        ++missing;
        b = (byte)'?';
      }
      bytes.Add(b);
    }
    return bytes.ToArray();
  }
}

}  // namespace Kestrune

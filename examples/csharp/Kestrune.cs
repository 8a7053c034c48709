// Kestrune for .NET: the library's real operations through P/Invoke. One source
// for both systems: on 32-bit Windows the calls go to the NAME_stdcall exports
// with the standard convention, on Linux (one convention) to the plain names.
// Mono on Linux finds "kestrune" as libkestrune.so.0 through the dllmap in
// checkout.exe.config; Windows loads kestrune.dll from the program's folder.
using System;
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
  static readonly bool Stdcall = UseStdcall();

  static bool UseStdcall() {
    string chosen = Environment.GetEnvironmentVariable("KESTRUNE_CALLING");
    if (chosen == "stdcall") return true;
    if (chosen == "cdecl") return false;
    return Environment.OSVersion.Platform == PlatformID.Win32NT;
  }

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
  public static Result PrintText(string text, int fontSize) {
    return (Result)(Stdcall ? S.PrintText(text, fontSize) : C.PrintText(text, fontSize));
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
    [DllImport(Library, CallingConvention = Cdecl, CharSet = CharSet.Ansi)] public static extern int PrintText(string text, int fontSize);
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
    [DllImport(Library, CallingConvention = Std, EntryPoint = "PrintText_stdcall", CharSet = CharSet.Ansi)] public static extern int PrintText(string text, int fontSize);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "BeginPrint_stdcall")] public static extern int BeginPrint(int unused);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "CutPaper_stdcall")] public static extern int CutPaper(int unused);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "PrintBitmapFile_stdcall", CharSet = CharSet.Ansi)] public static extern int PrintBitmapFile(string path, int unused);
    [DllImport(Library, CallingConvention = Std, EntryPoint = "OpenCashDrawerEx_stdcall")] public static extern int OpenCashDrawerEx();
  }
}

}  // namespace Kestrune

// The sixteen real operations under both calling conventions.
#include "frame/guard.h"
#include "kestrune/kestrune.h"
#include "printer/image_intake.h"
#include "printer/printer_api.h"
#include "scale/scale_api.h"

using kestrune::Guarded;
namespace printer = kestrune::printer;
namespace scale = kestrune::scale;

extern "C" {

int KESTRUNE_CDECL OpenPrinter(void) {
  return Guarded(HS_FAIL, [] { return printer::OpenPrinter(); });
}
int KESTRUNE_STDCALL OpenPrinter_stdcall(void) {
  return OpenPrinter();
}

int KESTRUNE_CDECL ClosePrinterEx(void) {
  return Guarded(HS_FAIL, [] { return printer::ClosePrinterEx(); });
}
int KESTRUNE_STDCALL ClosePrinterEx_stdcall(void) {
  return ClosePrinterEx();
}

int KESTRUNE_CDECL PrintText(const char* text, int fontSize) {
  return Guarded(HS_FAIL, [&] { return printer::PrintText(text, fontSize); });
}
int KESTRUNE_STDCALL PrintText_stdcall(const char* text, int fontSize) {
  return PrintText(text, fontSize);
}

int KESTRUNE_CDECL BeginPrint(int) {
  return Guarded(HS_FAIL, [] { return printer::BeginPrint(); });
}
int KESTRUNE_STDCALL BeginPrint_stdcall(int unused) {
  return BeginPrint(unused);
}

int KESTRUNE_CDECL PrintTextByPaperWidth(const char* text, int fontSize, int) {
  return PrintText(text, fontSize);
}
int KESTRUNE_STDCALL PrintTextByPaperWidth_stdcall(const char* text, int fontSize, int unused) {
  return PrintTextByPaperWidth(text, fontSize, unused);
}

int KESTRUNE_CDECL PrintBitmapFile(const char* path, int) {
  return Guarded(HS_FAIL, [&] { return printer::PrintBitmapFile(path); });
}
int KESTRUNE_STDCALL PrintBitmapFile_stdcall(const char* path, int unused) {
  return PrintBitmapFile(path, unused);
}

int KESTRUNE_CDECL CutPaper(int) {
  return Guarded(HS_FAIL, [] { return printer::CutPaper(); });
}
int KESTRUNE_STDCALL CutPaper_stdcall(int unused) {
  return CutPaper(unused);
}

int KESTRUNE_CDECL send_zero(void) {
  return Guarded(-2, [] { return scale::SendZero(); });
}
int KESTRUNE_STDCALL send_zero_stdcall(void) {
  return send_zero();
}

int KESTRUNE_CDECL send_tare(char* tare) {
  return Guarded(-1, [&] { return scale::SendTare(tare); });
}
int KESTRUNE_STDCALL send_tare_stdcall(char* tare) {
  return send_tare(tare);
}

int KESTRUNE_CDECL read_standard(char* frame) {
  return Guarded(HS_FAIL, [&] { return scale::ReadStandard(frame); });
}
int KESTRUNE_STDCALL read_standard_stdcall(char* frame) {
  return read_standard(frame);
}

int KESTRUNE_CDECL clear_tare(char* tare) {
  return Guarded(HS_FAIL, [&] { return scale::ClearTare(tare); });
}
int KESTRUNE_STDCALL clear_tare_stdcall(char* tare) {
  return clear_tare(tare);
}

// Port and rate come from the configuration; the arguments are not used.
int KESTRUNE_CDECL OpenADCom(int, int) {
  return Guarded(0, [] { return scale::OpenADCom(); });
}
int KESTRUNE_STDCALL OpenADCom_stdcall(int port, int baudRate) {
  return OpenADCom(port, baudRate);
}

int KESTRUNE_CDECL CloseADCom(void) {
  return Guarded(1, [] { return scale::CloseADCom(); });
}
int KESTRUNE_STDCALL CloseADCom_stdcall(void) {
  return CloseADCom();
}

int KESTRUNE_CDECL OpenCashDrawerEx(void) {
  return Guarded(HS_FAIL, [] { return scale::OpenCashDrawerEx(); });
}
int KESTRUNE_STDCALL OpenCashDrawerEx_stdcall(void) {
  return OpenCashDrawerEx();
}

int KESTRUNE_CDECL set_tare_bykey(char* tare) {
  return Guarded(-1, [&] { return scale::SetTareByKey(tare); });
}
int KESTRUNE_STDCALL set_tare_bykey_stdcall(char* tare) {
  return set_tare_bykey(tare);
}

int KESTRUNE_CDECL send_pre_tare(char* tare) {
  return Guarded(HS_FAIL, [&] { return scale::SendPreTare(tare); });
}
int KESTRUNE_STDCALL send_pre_tare_stdcall(char* tare) {
  return send_pre_tare(tare);
}

}  // extern "C"

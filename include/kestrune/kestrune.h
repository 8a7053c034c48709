/* Kestrune: scale board, receipt printer and cash drawer of a point-of-sale terminal.
 *
 * Every operation exists twice: under its plain name with the C calling
 * convention and as NAME_stdcall with the standard Windows convention (on Linux
 * both use the platform's only convention). All arguments are 32-bit values. */
#ifndef KESTRUNE_KESTRUNE_H
#define KESTRUNE_KESTRUNE_H

/* The release this header belongs to; the build refuses to run when it differs
 * from the project's version. */
#define KESTRUNE_VERSION_MAJOR 0
#define KESTRUNE_VERSION_MINOR 1
#define KESTRUNE_VERSION_PATCH 0
#define KESTRUNE_VERSION "0.1.0"

#if defined(_WIN32)
#define KESTRUNE_CDECL __cdecl
#define KESTRUNE_STDCALL __stdcall
#if defined(KESTRUNE_BUILDING)
#define KESTRUNE_API
#else
#define KESTRUNE_API __declspec(dllimport)
#endif
/* winspool.h maps OpenPrinter to OpenPrinterA; this library's export is the plain name. */
#ifdef OpenPrinter
#undef OpenPrinter
#endif
#else
#define KESTRUNE_CDECL
#define KESTRUNE_STDCALL
#define KESTRUNE_API __attribute__((visibility("default")))
#endif

#define HS_OK 240
#define HS_FAIL 255
#define HS_NO_ACK 1
#define HS_UNDERLOAD (-1)
#define HS_OVERLOAD (-2)
#define HS_TARE_REJECTED 3
#define HS_BAD_TARE_TEXT 4
#define HS_NO_WEIGHT 5

#ifdef __cplusplus
extern "C" {
#endif

/* Declares NAME with the C convention and NAME_stdcall with the standard one. */
#define KESTRUNE_OP(ret, name, params)         \
  KESTRUNE_API ret KESTRUNE_CDECL name params; \
  KESTRUNE_API ret KESTRUNE_STDCALL name##_stdcall params;

/* Receipt printer */
KESTRUNE_OP(int, OpenPrinter, (void))
KESTRUNE_OP(int, ClosePrinterEx, (void))
KESTRUNE_OP(int, PrintText, (const char* text, int fontSize))
KESTRUNE_OP(int, BeginPrint, (int unused))
KESTRUNE_OP(int, PrintTextByPaperWidth, (const char* text, int fontSize, int unused))
KESTRUNE_OP(int, PrintBitmapFile, (const char* path, int unused))
KESTRUNE_OP(int, CutPaper, (int unused))

/* Scale board */
KESTRUNE_OP(int, send_zero, (void))
KESTRUNE_OP(int, send_tare, (char* tare))
KESTRUNE_OP(int, read_standard, (char* frame))
KESTRUNE_OP(int, clear_tare, (char* tare))
KESTRUNE_OP(int, OpenADCom, (int port, int baudRate))
KESTRUNE_OP(int, CloseADCom, (void))
KESTRUNE_OP(int, set_tare_bykey, (char* tare))
KESTRUNE_OP(int, send_pre_tare, (char* tare))

/* Cash drawer */
KESTRUNE_OP(int, OpenCashDrawerEx, (void))

/* Operations kept for compatibility: they do nothing and return a fixed value. */
KESTRUNE_OP(int, ShowProduct, (int, int, int, int, int, int))
KESTRUNE_OP(int, read_baseinfo, (int))
KESTRUNE_OP(int, SetInvoiceParameter, (int, int))
KESTRUNE_OP(int, ShowBalance, (int, int, int))
KESTRUNE_OP(int, PrintLabelImage, (int, int, int, int))
KESTRUNE_OP(int, ShowDisplayText, (int, int, int, int))
KESTRUNE_OP(int, SetUSBPrinterDirection, (int))
KESTRUNE_OP(int, SetTakeupMotorDirection, (int))
KESTRUNE_OP(int, SetRealPrintHeaderWidth, (int))
KESTRUNE_OP(int, SetHeaderReserveRows, (int))
KESTRUNE_OP(int, SetDataRows, (int))
KESTRUNE_OP(int, SetPrintContrast, (int))
KESTRUNE_OP(int, SetPrintSpeed, (int))
KESTRUNE_OP(int, SetPrintOffset, (int))
KESTRUNE_OP(int, SetDefaultPaperWidth, (int))
KESTRUNE_OP(int, SetTakeLabelSensor, (int))
KESTRUNE_OP(int, SetScaleType, (int))
KESTRUNE_OP(int, switchResolution, (int))
KESTRUNE_OP(int, OpenDisplay, (int))
KESTRUNE_OP(int, ShowOrHideForm, (int))
KESTRUNE_OP(int, IncreaseResolution, (int))
KESTRUNE_OP(int, SetDTRControl, (int))
KESTRUNE_OP(int, SetUnitPrice, (int))
KESTRUNE_OP(int, DisplayUpdate, (void))
KESTRUNE_OP(int, ClearDTRControl, (void))
KESTRUNE_OP(void, DisaplayWeight, (int))
KESTRUNE_OP(void, DisplayTare, (int))
KESTRUNE_OP(void, DisplayUnitPrice, (int))
KESTRUNE_OP(void, DisplayTotalPrice, (int))
KESTRUNE_OP(void, DisplayText, (int))

#undef KESTRUNE_OP

#ifdef __cplusplus
}
#endif

#endif

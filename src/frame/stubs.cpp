// Operations kept for applications written against older terminals: they take
// their arguments, touch no state and return a fixed value.
#include "kestrune/kestrune.h"

extern "C" {

int KESTRUNE_CDECL ShowProduct(int, int, int, int, int, int) {
  return 255;
}
int KESTRUNE_STDCALL ShowProduct_stdcall(int, int, int, int, int, int) {
  return 240;
}
int KESTRUNE_CDECL read_baseinfo(int) {
  return 255;
}
int KESTRUNE_STDCALL read_baseinfo_stdcall(int) {
  return 255;
}
int KESTRUNE_CDECL SetInvoiceParameter(int, int) {
  return 240;
}
int KESTRUNE_STDCALL SetInvoiceParameter_stdcall(int, int) {
  return 240;
}
int KESTRUNE_CDECL ShowBalance(int, int, int) {
  return 240;
}
int KESTRUNE_STDCALL ShowBalance_stdcall(int, int, int) {
  return 240;
}
int KESTRUNE_CDECL PrintLabelImage(int, int, int, int) {
  return 240;
}
int KESTRUNE_STDCALL PrintLabelImage_stdcall(int, int, int, int) {
  return 240;
}
int KESTRUNE_CDECL ShowDisplayText(int, int, int, int) {
  return 240;
}
int KESTRUNE_STDCALL ShowDisplayText_stdcall(int, int, int, int) {
  return 240;
}
int KESTRUNE_CDECL SetUSBPrinterDirection(int) {
  return 240;
}
int KESTRUNE_STDCALL SetUSBPrinterDirection_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetTakeupMotorDirection(int) {
  return 240;
}
int KESTRUNE_STDCALL SetTakeupMotorDirection_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetRealPrintHeaderWidth(int) {
  return 240;
}
int KESTRUNE_STDCALL SetRealPrintHeaderWidth_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetHeaderReserveRows(int) {
  return 240;
}
int KESTRUNE_STDCALL SetHeaderReserveRows_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetDataRows(int) {
  return 240;
}
int KESTRUNE_STDCALL SetDataRows_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetPrintContrast(int) {
  return 240;
}
int KESTRUNE_STDCALL SetPrintContrast_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetPrintSpeed(int) {
  return 240;
}
int KESTRUNE_STDCALL SetPrintSpeed_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetPrintOffset(int) {
  return 240;
}
int KESTRUNE_STDCALL SetPrintOffset_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetDefaultPaperWidth(int) {
  return 240;
}
int KESTRUNE_STDCALL SetDefaultPaperWidth_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetTakeLabelSensor(int) {
  return 240;
}
int KESTRUNE_STDCALL SetTakeLabelSensor_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetScaleType(int) {
  return 240;
}
int KESTRUNE_STDCALL SetScaleType_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL switchResolution(int) {
  return 240;
}
int KESTRUNE_STDCALL switchResolution_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL OpenDisplay(int) {
  return 240;
}
int KESTRUNE_STDCALL OpenDisplay_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL ShowOrHideForm(int) {
  return 240;
}
int KESTRUNE_STDCALL ShowOrHideForm_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL IncreaseResolution(int) {
  return 240;
}
int KESTRUNE_STDCALL IncreaseResolution_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetDTRControl(int) {
  return 240;
}
int KESTRUNE_STDCALL SetDTRControl_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL SetUnitPrice(int) {
  return 240;
}
int KESTRUNE_STDCALL SetUnitPrice_stdcall(int) {
  return 240;
}
int KESTRUNE_CDECL DisplayUpdate(void) {
  return 240;
}
int KESTRUNE_STDCALL DisplayUpdate_stdcall(void) {
  return 240;
}
int KESTRUNE_CDECL ClearDTRControl(void) {
  return 240;
}
int KESTRUNE_STDCALL ClearDTRControl_stdcall(void) {
  return 240;
}
void KESTRUNE_CDECL DisaplayWeight(int) {}
void KESTRUNE_STDCALL DisaplayWeight_stdcall(int) {}
void KESTRUNE_CDECL DisplayTare(int) {}
void KESTRUNE_STDCALL DisplayTare_stdcall(int) {}
void KESTRUNE_CDECL DisplayUnitPrice(int) {}
void KESTRUNE_STDCALL DisplayUnitPrice_stdcall(int) {}
void KESTRUNE_CDECL DisplayTotalPrice(int) {}
void KESTRUNE_STDCALL DisplayTotalPrice_stdcall(int) {}
void KESTRUNE_CDECL DisplayText(int) {}
void KESTRUNE_STDCALL DisplayText_stdcall(int) {}

}  // extern "C"

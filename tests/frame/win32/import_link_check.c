/* A C program built against the import library kestrune.lib and the public
 * header, as an application is: it links both conventions by their decorated
 * import names and calls them. Exit code 0 when every call gave its value. */
#include <stdio.h>
#include <windows.h>
#include <winspool.h> /* maps OpenPrinter to OpenPrinterA, as in many applications */

#include "kestrune/kestrune.h"

static int failures = 0;

static void Expect(const char* call, int got, int expected) {
  if (got == expected) return;
  printf("%s returned %d, expected %d\n", call, got, expected);
  ++failures;
}

int main(void) {
  Expect("ShowProduct", ShowProduct(1, 2, 3, 4, 5, 6), 255);
  Expect("ShowProduct_stdcall", ShowProduct_stdcall(1, 2, 3, 4, 5, 6), 240);
  Expect("read_baseinfo", read_baseinfo(0), 255);
  Expect("read_baseinfo_stdcall", read_baseinfo_stdcall(0), 255);
  Expect("SetInvoiceParameter", SetInvoiceParameter(1, 2), 240);
  Expect("SetInvoiceParameter_stdcall", SetInvoiceParameter_stdcall(1, 2), 240);
  Expect("ShowBalance_stdcall", ShowBalance_stdcall(1, 2, 3), 240);
  Expect("PrintLabelImage_stdcall", PrintLabelImage_stdcall(1, 2, 3, 4), 240);
  Expect("DisplayUpdate", DisplayUpdate(), 240);
  Expect("ClearDTRControl_stdcall", ClearDTRControl_stdcall(), 240);
  DisplayText(7);
  DisplayText_stdcall(7);
  /* Still the library's own OpenPrinter, not the spooler's OpenPrinterA. */
  int(KESTRUNE_CDECL * open_printer)(void) = OpenPrinter;
  int(KESTRUNE_STDCALL * open_printer_stdcall)(void) = OpenPrinter_stdcall;
  Expect("OpenPrinter resolved", open_printer != NULL && open_printer_stdcall != NULL, 1);
  Expect("CloseADCom", CloseADCom(), 1);
  Expect("CloseADCom_stdcall", CloseADCom_stdcall(), 1);
  if (failures == 0) printf("all calls gave their values\n");
  return failures == 0 ? 0 : 1;
}

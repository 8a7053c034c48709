#pragma once
// Receipt-printer operations behind the exported functions.

namespace kestrune::printer {

int OpenPrinter();
int ClosePrinterEx();
int PrintText(const char* text, int fontSize);
int BeginPrint();
int CutPaper();
int PrintBitmapFile(const char* path);

// Process attach and detach.
void ResetPrinterState();
void ShutdownPrinter();

}  // namespace kestrune::printer

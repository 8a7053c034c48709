#pragma once
// ConvertToMonochrome as PrintBitmapFile runs it: under CSBitmap (one writer
// of "monochrome.bmp" and of the kept workspace), with a refusal logged as
// "ConvertToMonochrome>>>Refused: <reason>\r\n". The conversion itself is
// bitmap/monochrome.h's.
#include "bitmap/image_refusal.h"
#include "bitmap/monochrome.h"
#include "bitmap/picture.h"
#include "platform/thread_safety.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {

bitmap::ConvertResult ConvertToMonochrome(const char* sourcePath);
bitmap::ConvertResult ConvertToMonochrome(const bitmap::Picture24& picture);
// The same for a caller that holds CSBitmap (PrintBitmapFile).
bitmap::ConvertResult ConvertToMonochromeHeld(const char* sourcePath) REQUIRES(CSBitmap);

void LogConversionRefusal(bitmap::ImageRefusal reason);

// Gives the rows' memory back to the kept workspace for the next print.
void KeepMonoRows(bitmap::ConvertResult& converted) REQUIRES(CSBitmap);

}  // namespace kestrune::printer

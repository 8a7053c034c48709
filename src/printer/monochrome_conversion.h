#pragma once
// ConvertToMonochrome as PrintBitmapFile runs it: under CSBitmap (one writer
// of "monochrome.bmp" and of the kept workspace), with a refusal logged as
// "ConvertToMonochrome>>>Refused: <reason>\r\n". The conversion itself is
// bitmap/monochrome.h's.
#include "bitmap/image_refusal.h"
#include "bitmap/monochrome.h"
#include "bitmap/picture.h"

namespace kestrune::printer {

bitmap::ConvertResult ConvertToMonochrome(const char* sourcePath);
bitmap::ConvertResult ConvertToMonochrome(const bitmap::Picture24& picture);

void LogConversionRefusal(bitmap::ImageRefusal reason);

// Gives the rows' memory back to the kept workspace for the next print.
void KeepMonoRows(bitmap::ConvertResult& converted);

}  // namespace kestrune::printer

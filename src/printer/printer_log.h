#pragma once
// Stamped entries of the printer log, the one log every printer step writes to.
#include <cstddef>

namespace kestrune::printer {

void PrinterLog(const char* message);
// The message with one %d filled in.
void PrinterLogNumber(const char* format, int value);
void PrinterLogNumbers(const char* format, int first, int second);
// The bytes themselves, stamped, all `length` of them.
void PrinterLogData(const void* data, std::size_t length);
// Unstamped text appended as it is.
void PrinterLogText(const char* text);

}  // namespace kestrune::printer

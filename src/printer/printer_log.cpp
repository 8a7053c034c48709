#include "printer/printer_log.h"

#include <cstdio>

#include "config/log.h"

namespace kestrune::printer {

void PrinterLog(const char* message) {
  config::WriteLog(config::LOG_PRINTER_STAMPED, message);
}

void PrinterLogNumber(const char* format, int value) {
  if (!config::LogOn(config::LOG_PRINTER_STAMPED)) return;
  char message[256];
  std::snprintf(message, sizeof message, format, value);
  PrinterLog(message);
}

void PrinterLogNumbers(const char* format, int first, int second) {
  if (!config::LogOn(config::LOG_PRINTER_STAMPED)) return;
  char message[256];
  std::snprintf(message, sizeof message, format, first, second);
  PrinterLog(message);
}

void PrinterLogData(const void* data, std::size_t length) {
  config::WriteLogData(config::LOG_PRINTER_STAMPED, data, length);
}

void PrinterLogText(const char* text) {
  config::WriteLog(config::LOG_PRINTER_TEXT, text);
}

}  // namespace kestrune::printer

#pragma once
// The printer settings that OpenPrinter shares with the workers of every
// process through the shared record: eight texts of at most 19 characters.
#include <array>
#include <string>

#include "config/settings.h"

namespace kestrune::printer {

enum PrinterSlot {
  kSlotModel,
  kSlotPortName,
  kSlotBaudRate,
  kSlotDataBit,
  kSlotParity,
  kSlotStopBit,
  kSlotFlowControl,
  kSlotPaperWidth,
  kPrinterSlots,
};

constexpr std::size_t kMaxSlotText = 19;

struct PrinterSlots {
  std::array<std::string, kPrinterSlots> text;
};

// The values of the current settings, in slot order.
PrinterSlots SlotsFromSettings();
// The same from values read elsewhere (the tool's own read of the file).
PrinterSlots SlotsFromValues(const config::SettingValues& values);
// The name of the first setting whose text does not fit its slot, or nullptr.
const char* OversizedSlotSetting(const PrinterSlots& slots);
void WritePrinterSlots(const PrinterSlots& slots);
PrinterSlots ReadPrinterSlots();

}  // namespace kestrune::printer

#include "printer/printer_slots.h"

#include "base/shared_record.h"
#include "config/settings.h"

namespace kestrune::printer {
namespace {

using config::Setting;

constexpr Setting kSlotSettings[kPrinterSlots] = {
    Setting::Model,
    Setting::PrinterPortName,
    Setting::PrinterBaudRate,
    Setting::PrinterDataBit,
    Setting::PrinterParity,
    Setting::PrinterStopBit,
    Setting::PrinterFlowControl,
    Setting::PrinterPaperWidth,
};

}  // namespace

PrinterSlots SlotsFromSettings() {
  PrinterSlots slots;
  for (int i = 0; i < kPrinterSlots; ++i) slots.text[i] = config::GetSetting(kSlotSettings[i]);
  return slots;
}

PrinterSlots SlotsFromValues(const config::SettingValues& values) {
  PrinterSlots slots;
  for (int i = 0; i < kPrinterSlots; ++i)
    slots.text[i] = values[static_cast<int>(kSlotSettings[i])];
  return slots;
}

const char* OversizedSlotSetting(const PrinterSlots& slots) {
  for (int i = 0; i < kPrinterSlots; ++i)
    if (slots.text[i].size() > kMaxSlotText) return config::SettingName(kSlotSettings[i]);
  return nullptr;
}

void WritePrinterSlots(const PrinterSlots& slots) {
  for (int i = 0; i < kPrinterSlots; ++i) SetPrinterSlotText(i, slots.text[i]);
}

PrinterSlots ReadPrinterSlots() {
  PrinterSlots slots;
  for (int i = 0; i < kPrinterSlots; ++i) slots.text[i] = PrinterSlotText(i);
  return slots;
}

}  // namespace kestrune::printer

#include "config/settings_walk.h"

#include <span>

#include "config/xml_cursor.h"
#include "platform/codepage.h"

namespace kestrune::config {
namespace {

struct SettingElement {
  Setting setting;
  const char* element;
};

// The order in which the elements are looked up, which is the order they must
// have in the file.
constexpr SettingElement kScaleElements[] = {
    {Setting::ScaleModel, "ScaleModel"},        {Setting::ScalePortName, "PortName"},
    {Setting::ScaleBaudRate, "BaudRate"},       {Setting::ScaleParity, "Parity"},
    {Setting::ScaleDataBit, "DataBit"},         {Setting::ScaleStopBit, "StopBit"},
    {Setting::ScaleFlowControl, "FlowControl"}, {Setting::ScaleAutolog, "Autolog"},
    {Setting::ScaleLogFileName, "logFileName"},
};

constexpr SettingElement kPrinterElements[] = {
    {Setting::PrinterModel, "PrinterModel"},        {Setting::PrinterPortName, "PortName"},
    {Setting::PrinterBaudRate, "BaudRate"},         {Setting::PrinterParity, "Parity"},
    {Setting::PrinterDataBit, "DataBit"},           {Setting::PrinterStopBit, "StopBit"},
    {Setting::PrinterFlowControl, "FlowControl"},   {Setting::PrinterAuto0D0A, "Auto0D0A"},
    {Setting::PrinterAutoCut, "AutoCut"},           {Setting::PrinterAutolog, "Autolog"},
    {Setting::PrinterLogFileName, "logFileName"},   {Setting::PrinterAutoCenter30, "AutoCenter30"},
    {Setting::PrinterAutoCenter40, "AutoCenter40"}, {Setting::PrinterPaperWidth, "PaperWidth"},
    {Setting::PrinterBitmapDelay, "BitmapDelay"},   {Setting::PrinterStatus, "PrinterStatus"},
};

void Store(SettingValues& values, Setting setting, const XmlCursor& cursor) {
  values[static_cast<int>(setting)] = platform::Utf8ToNarrow(cursor.Text());
}

void ReadGroup(XmlCursor& cursor, std::span<const SettingElement> group, SettingValues& values) {
  for (const SettingElement& item : group) {
    cursor.Find(item.element);
    Store(values, item.setting, cursor);
  }
}

}  // namespace

SettingValues ReadSettingValues(const pugi::xml_document& document) {
  SettingValues values;
  XmlCursor cursor(document);
  cursor.FindAny();  // the root, whatever its name
  cursor.Enter();
  cursor.Find("Model");
  Store(values, Setting::Model, cursor);
  cursor.Find("Parameters");
  cursor.Enter();
  cursor.Find("Scale");
  cursor.Enter();
  ReadGroup(cursor, kScaleElements, values);
  cursor.Leave();
  cursor.Find("POSPrinter");
  cursor.Enter();
  ReadGroup(cursor, kPrinterElements, values);
  return values;
}

}  // namespace kestrune::config

#include "support/default_configuration.h"

namespace kestrune::test {

const std::vector<std::string>& DefaultLines() {
  static const std::vector<std::string> lines = {
      R"(<?xml version="1.0" encoding="UTF-8"?>)",
      R"(<Kestrune>)",
      R"(<!--Kestrune Model:[KA1]|[KB1]|[KC1]|[KA2]|[KD1]|[KE1][KF1][KG1]-->)",
      R"(<Model>KC1</Model>)",
      R"(<!--Scale Parameters-->)",
      R"(<Parameters>)",
      R"(<Scale>)",
      R"(<ScaleModel Format="[DalvexScale]">Reserved</ScaleModel>)",
      R"(<PortName Format="|[COM1 to COM8]">COM6</PortName>)",
      R"(<BaudRate Format="[9600][19200][38400][115200]">9600</BaudRate>)",
      R"(<Parity Format="[None][Odd][Even][Mark][Space]">None</Parity>)",
      R"(<DataBit Format="8">8</DataBit>)",
      R"(<StopBit Format="1">1</StopBit>)",
      R"(<FlowControl Format="[None][CTS/RTS][DTR/DSR]">None</FlowControl>)",
      R"(<Autolog Format="[Enable][Disable]">Disable</Autolog>)",
      R"(<logFileName Format="D:\Scalelog.txt">D:\Scalelog.txt</logFileName>)",
      R"(</Scale>)",
      R"(<POSPrinter>)",
      R"(<PrinterModel Format="[LXR9T]">Reserved</PrinterModel>)",
      R"(<PortName Format="[USB]|[COM1 to COM8]">USB</PortName>)",
      R"(<BaudRate Format="[9600][19200][38400][115200]">38400</BaudRate>)",
      R"(<Parity Format="[None][Odd][Even][Mark][Space]">None</Parity>)",
      R"(<DataBit Format="8">8</DataBit>)",
      R"(<StopBit Format="1">1</StopBit>)",
      R"(<FlowControl Format="[None][CTS/RTS][DTR/DSR]">None</FlowControl>)",
      R"(<Auto0D0A Format="[Enable][Disable]">Disable</Auto0D0A>)",
      R"(<AutoCut Format="[Enable][Disable]">Disable</AutoCut>)",
      R"(<Autolog Format="[Enable][Disable]">Disable</Autolog>)",
      R"(<logFileName Format="D:\POSPrinterlog.txt">D:\POSPrinterlog.txt</logFileName>)",
      R"(<AutoCenter30 Format="[Enable][Disable]">Disable</AutoCenter30>)",
      R"(<AutoCenter40 Format="[Enable][Disable]">Disable</AutoCenter40>)",
      R"(<PaperWidth Format="[80mm][58mm]">80mm</PaperWidth>)",
      R"(<BitmapDelay Format="[Integer]">0</BitmapDelay>)",
      R"(<PrinterStatus Format="[Enable][Disable]">Enable</PrinterStatus>)",
      R"(</POSPrinter>)",
      R"(</Parameters>)",
      R"(</Kestrune>)",
  };
  return lines;
}

std::string DefaultText() {
  std::string text;
  for (const std::string& line : DefaultLines()) text += line + "\r\n";
  return text;
}

}  // namespace kestrune::test

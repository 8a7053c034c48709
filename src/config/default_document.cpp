#include "config/default_document.h"

namespace kestrune::config {
namespace {

constexpr char kDefaultDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<Kestrune>\r\n"
    "<!--Kestrune Model:[KA1]|[KB1]|[KC1]|[KA2]|[KD1]|[KE1][KF1][KG1]-->\r\n"
    "<Model>KC1</Model>\r\n"
    "<!--Scale Parameters-->\r\n"
    "<Parameters>\r\n"
    "<Scale>\r\n"
    "<ScaleModel Format=\"[DalvexScale]\">Reserved</ScaleModel>\r\n"
    "<PortName Format=\"|[COM1 to COM8]\">COM6</PortName>\r\n"
    "<BaudRate Format=\"[9600][19200][38400][115200]\">9600</BaudRate>\r\n"
    "<Parity Format=\"[None][Odd][Even][Mark][Space]\">None</Parity>\r\n"
    "<DataBit Format=\"8\">8</DataBit>\r\n"
    "<StopBit Format=\"1\">1</StopBit>\r\n"
    "<FlowControl Format=\"[None][CTS/RTS][DTR/DSR]\">None</FlowControl>\r\n"
    "<Autolog Format=\"[Enable][Disable]\">Disable</Autolog>\r\n"
    "<logFileName Format=\"D:\\Scalelog.txt\">D:\\Scalelog.txt</logFileName>\r\n"
    "</Scale>\r\n"
    "<POSPrinter>\r\n"
    "<PrinterModel Format=\"[LXR9T]\">Reserved</PrinterModel>\r\n"
    "<PortName Format=\"[USB]|[COM1 to COM8]\">USB</PortName>\r\n"
    "<BaudRate Format=\"[9600][19200][38400][115200]\">38400</BaudRate>\r\n"
    "<Parity Format=\"[None][Odd][Even][Mark][Space]\">None</Parity>\r\n"
    "<DataBit Format=\"8\">8</DataBit>\r\n"
    "<StopBit Format=\"1\">1</StopBit>\r\n"
    "<FlowControl Format=\"[None][CTS/RTS][DTR/DSR]\">None</FlowControl>\r\n"
    "<Auto0D0A Format=\"[Enable][Disable]\">Disable</Auto0D0A>\r\n"
    "<AutoCut Format=\"[Enable][Disable]\">Disable</AutoCut>\r\n"
    "<Autolog Format=\"[Enable][Disable]\">Disable</Autolog>\r\n"
    "<logFileName Format=\"D:\\POSPrinterlog.txt\">D:\\POSPrinterlog.txt</logFileName>\r\n"
    "<AutoCenter30 Format=\"[Enable][Disable]\">Disable</AutoCenter30>\r\n"
    "<AutoCenter40 Format=\"[Enable][Disable]\">Disable</AutoCenter40>\r\n"
    "<PaperWidth Format=\"[80mm][58mm]\">80mm</PaperWidth>\r\n"
    "<BitmapDelay Format=\"[Integer]\">0</BitmapDelay>\r\n"
    "<PrinterStatus Format=\"[Enable][Disable]\">Enable</PrinterStatus>\r\n"
    "</POSPrinter>\r\n"
    "</Parameters>\r\n"
    "</Kestrune>\r\n";

}  // namespace

std::string_view DefaultDocument() {
  return {kDefaultDocument, sizeof kDefaultDocument - 1};
}

}  // namespace kestrune::config

#include "scale_configuration.h"

#include <sstream>

namespace kestrune::testing {

std::string ScaleConfiguration(const std::string& model, const std::string& portName,
                               const std::string& baudRate, const std::filesystem::path& logDir) {
  std::string scaleLog = (logDir / "scale.txt").string();
  std::string printerLog = (logDir / "printer.txt").string();
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Kestrune>\r\n<Model>" << model
      << "</Model>\r\n<Parameters>\r\n<Scale>\r\n<ScaleModel>Reserved</ScaleModel>\r\n"
      << "<PortName>" << portName << "</PortName>\r\n<BaudRate>" << baudRate
      << "</BaudRate>\r\n<Parity>None</Parity>\r\n<DataBit>8</DataBit>\r\n<StopBit>1</StopBit>\r\n"
      << "<FlowControl>None</FlowControl>\r\n<Autolog>Enable</Autolog>\r\n<logFileName>" << scaleLog
      << "</logFileName>\r\n</Scale>\r\n<POSPrinter>\r\n"
      << "<PrinterModel>Reserved</PrinterModel>\r\n<PortName>USB</PortName>\r\n"
      << "<BaudRate>38400</BaudRate>\r\n<Parity>None</Parity>\r\n<DataBit>8</DataBit>\r\n"
      << "<StopBit>1</StopBit>\r\n<FlowControl>None</FlowControl>\r\n<Auto0D0A>Disable</"
         "Auto0D0A>\r\n"
      << "<AutoCut>Disable</AutoCut>\r\n<Autolog>Enable</Autolog>\r\n<logFileName>" << printerLog
      << "</logFileName>\r\n</POSPrinter>\r\n</Parameters>\r\n</Kestrune>\r\n";
  return xml.str();
}

}  // namespace kestrune::testing

#include "scale_test_dir.h"

#include <fstream>
#include <sstream>

#include "config/settings.h"
#include "frame/module_directory.h"

namespace kestrune::testing {
namespace fs = std::filesystem;

ScaleTestDir::ScaleTestDir() {
  SetModuleDirectoryFromPath(dir_.File("kestrune.lib"));
}

void ScaleTestDir::writeConfig(const std::string& model, const std::string& portName,
                               const std::string& baudRate) {
  std::string scaleLog = (dir_.Path() / "scale.txt").string();
  std::string printerLog = (dir_.Path() / "printer.txt").string();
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
  std::ofstream(dir_.Path() / "DalvexKestrune.xml", std::ios::binary) << xml.str();
  SetModuleDirectoryFromPath(dir_.File("kestrune.lib"));
  config::LoadSettings();
}

std::string ScaleTestDir::readLogs(const std::string& prefix, bool remove) {
  std::string text;
  for (const auto& entry : fs::directory_iterator(dir_.Path())) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || name == prefix + ".txt") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    text += std::string(std::istreambuf_iterator<char>(file), {});
    file.close();
    if (remove) fs::remove(entry.path());
  }
  return text;
}

std::string ScaleTestDir::takeScaleLog() {
  return readLogs("scale", true);
}
std::string ScaleTestDir::printerLog() {
  return readLogs("printer", false);
}

}  // namespace kestrune::testing

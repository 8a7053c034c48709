#include "multi_process/printer_terminal.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "harness/library_copy.h"
#include "harness/process_environment.h"
#include "support/default_configuration.h"
#include "support/printer_client.h"

namespace kestrune::test {
namespace {

// The library makes "printerYYYY-MM.txt" of it.
constexpr const char* kLogFileName = "printer.txt";

void Replace(std::string* text, const std::string& from, const std::string& to,
             std::size_t start = 0) {
  const auto at = text->find(from, start);
  if (at != std::string::npos) text->replace(at, from.size(), to);
}

}  // namespace

std::string PrinterConfiguration(const PrinterSetup& setup, const std::string& portName,
                                 const std::filesystem::path& directory) {
  std::string text = DefaultText();
  if (setup.printerLog) {
    // The printer's Autolog comes after the scale's.
    Replace(&text, ">Disable</Autolog>", ">Enable</Autolog>", text.find("<POSPrinter>"));
    const std::string logFile = (directory / kLogFileName).string();
    Replace(&text, ">D:\\POSPrinterlog.txt</logFileName>", ">" + logFile + "</logFileName>");
  }
  Replace(&text, ">KC1</Model>", ">" + setup.model + "</Model>");
  Replace(&text, ">COM6</PortName>", ">none</PortName>");
  Replace(&text, ">USB</PortName>", ">" + portName + "</PortName>");
  Replace(&text, ">38400</BaudRate>", ">" + setup.baudRate + "</BaudRate>");
  Replace(&text, ">Disable</Auto0D0A>", ">Enable</Auto0D0A>");
  return text;
}

PrinterTerminal::PrinterTerminal(const PrinterSetup& setup) {
  const std::filesystem::path original = PathFromEnvironment("KESTRUNE_TEST_LIBRARY");
  const std::string port = PrinterClient::PortName();
  if (original.empty() || port.empty()) return;
  library_ = directory_.Path() / original.filename();
  std::error_code error;
  if (!std::filesystem::copy_file(original, library_, error)) return;
  std::ofstream file(directory_.Path() / kConfigurationFileName, std::ios::binary);
  file << PrinterConfiguration(setup, port, directory_.Path());
  ready_ = static_cast<bool>(file);
}

std::string PrinterTerminal::printerLog() const {
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(directory_.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("printer", 0) == 0 && name != kLogFileName) {
      std::ifstream file(entry.path(), std::ios::binary);
      text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
  }
  return text;
}

}  // namespace kestrune::test

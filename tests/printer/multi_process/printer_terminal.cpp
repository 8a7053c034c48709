#include "multi_process/printer_terminal.h"

#include <fstream>
#include <system_error>

#include "harness/library_copy.h"
#include "harness/process_environment.h"
#include "support/default_configuration.h"
#include "support/printer_client.h"

namespace kestrune::test {
namespace {

void Replace(std::string* text, const std::string& from, const std::string& to) {
  const auto at = text->find(from);
  if (at != std::string::npos) text->replace(at, from.size(), to);
}

}  // namespace

std::string PrinterConfiguration(const PrinterSetup& setup, const std::string& portName,
                                 const std::filesystem::path& logDirectory) {
  std::string text = DefaultText();
  if (setup.printerLog) {
    Replace(&text,
            ">Disable</Autolog>\r\n<logFileName Format=\"D:\\POSPrinterlog.txt\">"
            "D:\\POSPrinterlog.txt<",
            ">Enable</Autolog>\r\n<logFileName Format=\"D:\\POSPrinterlog.txt\">" +
                (logDirectory / "printer.txt").string() + "<");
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

}  // namespace kestrune::test

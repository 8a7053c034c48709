// The values each setting takes, as the library compares them (exactly), and
// what it does with any other text.
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "cli/config_check.h"
#include "config/log_format.h"
#include "platform/file_system.h"
#include "platform/time.h"
#include "serial/port_name.h"

namespace kestrune::cli {
namespace {

using config::Setting;
using Values = std::initializer_list<const char*>;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string List(Values values) {
  std::string list;
  for (const char* value : values) list += (list.empty() ? "" : ", ") + std::string(value);
  return list;
}

// Empty when the value is one of `values`; else what is wrong and `consequence`.
std::string OneOf(Setting setting, const std::string& value, Values values,
                  const std::string& consequence) {
  for (const char* accepted : values)
    if (value == accepted) return {};
  std::string quoted = std::string(config::SettingName(setting)) + " \"" + value + "\"";
  for (const char* accepted : values)
    if (Lower(Trimmed(value)) == Lower(accepted))
      return quoted + " is not \"" + accepted + "\": values are compared exactly, letter case " +
             "and spaces included, so " + consequence;
  return quoted + " is not one of " + List(values) + ": " + consequence;
}

std::string ComPort(Setting setting, const std::string& value, bool usb,
                    const std::string& consequence) {
  if (usb && value == "USB") return {};
  int number = serial::ComPortNumber(value);
  std::string quoted = std::string(config::SettingName(setting)) + " \"" + value + "\"";
  if (number > 0 && value == "COM" + std::to_string(number)) return {};
  if (number > 0)
    return quoted + ": the library reads it as COM" + std::to_string(number) +
           " and ignores the rest";
  std::string upper = Trimmed(value);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if ((usb && upper == "USB") || serial::ComPortNumber(upper) > 0)
    return quoted + " is not \"" + upper + "\": values are compared exactly, letter case and " +
           "spaces included, so " + consequence;
  return quoted + " names no port (" + (usb ? "USB or " : "") + "COM1 to COM255): " + consequence;
}

// "None" is the default document's; the port knows only the digit codes.
std::string Parity(const std::string& value) {
  static const char* kWords[] = {"None", "Odd", "Even", "Mark", "Space"};
  for (int code = 1; code < 5; ++code)
    if (Lower(Trimmed(value)) == Lower(kWords[code]))
      return "POSPrinter/Parity \"" + value + "\": the printer port understands only the codes " +
             "0 to 4, so this gives no parity; write " + std::to_string(code) + " for " +
             Lower(kWords[code]) + " parity";
  return OneOf(Setting::PrinterParity, value, {"None", "0", "1", "2", "3", "4"}, "no parity");
}

// With the log on, a path that the system cannot write to loses every entry.
std::string LogFile(const Configuration& configuration, Setting setting, Setting onSwitch) {
  const std::string& value = configuration.value(setting);
  if (configuration.value(onSwitch) != "Enable") return {};
  std::string path =
      platform::LocalFilePath(config::LogFileName(value, platform::Time().localNow()));
  std::string quoted = std::string(config::SettingName(setting)) + " \"" + value + "\"";
  if (path.empty())
    return quoted + " names a drive that this system does not have: no entry is written";
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (!folder.empty() && !std::filesystem::is_directory(folder, error))
    return quoted + ": the folder " + folder.string() + " does not exist, so no entry is written";
  return {};
}

std::string Switch(const Configuration& configuration, Setting setting) {
  return OneOf(setting, configuration.value(setting), {"Enable", "Disable"},
               "it counts as Disable");
}

std::string Integer(const std::string& value) {
  if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) return {};
  return "POSPrinter/BitmapDelay \"" + value +
         "\" is not a whole number (the library does not "
         "act on it)";
}

}  // namespace

std::string CheckValue(const Configuration& configuration, Setting setting) {
  const std::string& value = configuration.value(setting);
  switch (setting) {
    case Setting::Model:
      return OneOf(setting, value, {"KA1", "KA2", "KB1", "KC1", "KC2", "KD1", "KE1", "KF1", "KG1"},
                   "no model's frame format, drawer, status check or centring applies");
    case Setting::ScalePortName:
      return ComPort(setting, value, false, "the scale cannot be opened");
    case Setting::ScaleBaudRate:
      return OneOf(setting, value, {"9600", "19200", "38400", "115200"}, "the scale runs at 9600");
    case Setting::ScaleAutolog:
    case Setting::PrinterAutolog:
    case Setting::PrinterAuto0D0A:
    case Setting::PrinterAutoCut:
    case Setting::PrinterAutoCenter30:
    case Setting::PrinterAutoCenter40:
    case Setting::PrinterStatus:
      return Switch(configuration, setting);
    case Setting::ScaleLogFileName:
      return LogFile(configuration, setting, Setting::ScaleAutolog);
    case Setting::PrinterLogFileName:
      return LogFile(configuration, setting, Setting::PrinterAutolog);
    case Setting::PrinterPortName:
      return ComPort(setting, value, true, "the printer cannot be opened");
    case Setting::PrinterBaudRate:
      return OneOf(setting, value, {"9600", "19200", "38400", "115200"},
                   "the printer port keeps the rate it has");
    case Setting::PrinterParity:
      return Parity(value);
    case Setting::PrinterDataBit:
      return OneOf(setting, value, {"8", "7", "6", "5"}, "the printer port takes 8 data bits");
    case Setting::PrinterStopBit:
      return OneOf(setting, value, {"1", "1.5", "2"}, "the printer port takes one stop bit");
    case Setting::PrinterFlowControl:
      return OneOf(setting, value, {"None", "CTS/RTS", "DTR/DSR"},
                   "the printer port has no flow control");
    case Setting::PrinterPaperWidth:
      return OneOf(setting, value, {"80mm", "58mm"}, "the printer takes 80 mm paper");
    case Setting::PrinterBitmapDelay:
      return Integer(value);
    default:
      return {};  // read but not acted on: any text
  }
}

}  // namespace kestrune::cli

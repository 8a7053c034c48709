#include "support/config_documents.h"

#include <gtest/gtest.h>

namespace kestrune::test {

using config::Setting;

config::SettingValues DefaultValues() {
  return {"KC1",
          "Reserved",
          "COM6",
          "9600",
          "None",
          "8",
          "1",
          "None",
          "Disable",
          "D:\\Scalelog.txt",
          "Reserved",
          "USB",
          "38400",
          "None",
          "8",
          "1",
          "None",
          "Disable",
          "Disable",
          "Disable",
          "D:\\POSPrinterlog.txt",
          "Disable",
          "Disable",
          "80mm",
          "0",
          "Enable"};
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "not in the document: " << from;
    return text;
  }
  return text.replace(at, from.size(), to);
}

std::string WithoutLine(const std::string& text, std::string_view line) {
  return Replaced(text, std::string(line) + "\r\n", "");
}

config::SettingValues With(config::SettingValues values, const SettingChanges& changes) {
  for (const auto& [setting, value] : changes) values[static_cast<int>(setting)] = value;
  return values;
}

void ExpectSettings(const config::SettingValues& expected) {
  for (int i = 0; i < config::kSettingCount; ++i) {
    const auto setting = static_cast<Setting>(i);
    EXPECT_EQ(config::GetSetting(setting), expected[i]) << config::SettingName(setting);
  }
}

}  // namespace kestrune::test

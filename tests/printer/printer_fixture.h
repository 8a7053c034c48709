#pragma once
// Fixture for the printer's bookkeeping: an instant clock, the printer log on
// in a temporary directory, and empty rings and queue before and after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "printer/print_queue.h"
#include "support/file_contents.h"
#include "support/instant_clock.h"
#include "support/temp_dir.h"

namespace kestrune::test {

class PrinterBookkeepingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::ClearSettings();
    config::SetSetting(config::Setting::PrinterAutolog, "Enable");
    config::SetSetting(config::Setting::PrinterLogFileName, dir_.File("printer.txt"));
    printer::gPrintQueue.text.Reset(true);
    printer::gPrintQueue.tasks.Reset();
  }
  void TearDown() override {
    printer::gPrintQueue.text.Reset(true);
    printer::gPrintQueue.tasks.Reset();
    config::ClearSettings();
  }

  // The printer log's entries without their stamps, line ends (CR CR LF) removed.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    const std::string bytes = ReadBytes(dir_.File("printer2024-01.txt"));
    std::size_t at = 0;
    while (at < bytes.size()) {
      std::size_t end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(at, end - at);
      while (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t stamp = line.find(":  ");
      lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 3));
      at = end + 1;
    }
    return lines;
  }

  InstantClock clock_;
  TempDir dir_;
};

}  // namespace kestrune::test

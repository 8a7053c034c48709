#pragma once
// The library under test copied into a directory of its own with a
// configuration that puts the receipt printer on the simulator's serial port,
// as a terminal's technician would set it up for a serial printer.
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kestrune::test {

struct PrinterSetup {
  std::string model = "KE1";  // a model without pacing: bytes go out as fast as the line takes them
  std::string baudRate = "115200";
  bool printerLog = false;  // the printer log on, beside the library
};

class PrinterTerminal {
 public:
  explicit PrinterTerminal(const PrinterSetup& setup = {});

  // False when the build did not name the library, the simulator's port is
  // unknown, or the copy failed.
  bool ready() const { return ready_; }
  std::string libraryPath() const { return library_.string(); }
  const std::filesystem::path& directory() const { return directory_.Path(); }
  // The printer log's files (one a month) joined; empty without the log.
  std::string printerLog() const;

 private:
  TempDir directory_;
  std::filesystem::path library_;
  bool ready_ = false;
};

// The configuration document: scale on "none", printer on the simulator's
// COMn with Auto0D0A on, so that each line ends in its own line feed; with the
// printer log, its files go into `directory`.
std::string PrinterConfiguration(const PrinterSetup& setup, const std::string& portName,
                                 const std::filesystem::path& directory);

}  // namespace kestrune::test

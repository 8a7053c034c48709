#pragma once
// A private directory for the library's configuration file and scale log, so
// that tests running at the same time do not share either.
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kestrune::testing {

class ScaleTestDir {
 public:
  ScaleTestDir();
  ScaleTestDir(const ScaleTestDir&) = delete;
  ScaleTestDir& operator=(const ScaleTestDir&) = delete;

  // Writes the configuration with the scale log switched on, and makes this
  // directory the library's own.
  void writeConfig(const std::string& model, const std::string& portName,
                   const std::string& baudRate = "9600");
  // Everything the scale log holds (all monthly files), then empties it.
  std::string takeScaleLog();
  std::string printerLog();
  const std::filesystem::path& path() const { return dir_.Path(); }

 private:
  std::string readLogs(const std::string& prefix, bool remove);
  test::TempDir dir_;
};

}  // namespace kestrune::testing

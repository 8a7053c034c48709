#pragma once
// The library's printer log as the tool's evidence: what the printer thread
// wrote there after the tool queued its work. The C API does not tell when
// queued work has been sent; the log does, when it is on.
#include <string>
#include <vector>

#include "cli/configuration.h"

namespace kestrune::cli {

class PrinterLogWatch {
 public:
  // Notes where the log ends now.
  explicit PrinterLogWatch(const Configuration& configuration);

  // The log is on and names a file this system can write.
  bool available() const { return why_.empty(); }
  // Why it is not: "the printer log is off (POSPrinter/Autolog is \"Disable\")".
  const std::string& why() const { return why_; }
  // The file the library writes this month.
  std::string path() const { return currentPath(); }
  // Everything appended since the construction (a new month's file included).
  std::string appended();

 private:
  std::string currentPath() const;

  std::string setting_;
  std::string why_;
  std::vector<std::pair<std::string, long long>> files_;  // path, where the tool's segment begins
};

}  // namespace kestrune::cli

#pragma once
// What the virtual terminal writes for a checkout: the library's configuration
// file, the variables to source, and the COM port links of a Wine prefix.
#include <string>

#include "sim/options.h"

namespace kestrune::sim {

// The library's default document with the model, the ports, the paper width
// and the logs of this terminal; large lines centred, a line end after small
// ones, and the status check on, so that cover and paper faults show.
std::string ConfigurationText(const Options& options, const std::string& dir);

// Writes text to path in one step (a new file renamed over the old one).
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);

// A file or symlink that this program made and removes at the end.
class MadeFile {
 public:
  MadeFile() = default;
  explicit MadeFile(std::string path) : path_(std::move(path)) {}
  ~MadeFile();
  MadeFile(const MadeFile&) = delete;
  MadeFile& operator=(const MadeFile&) = delete;

 private:
  std::string path_;
};

// DIR/dosdevices/comN pointing to target. A link that was there is put back
// at the end, unless it pointed to a pseudo-terminal (left by a run that was
// killed: that device is gone).
class WinePortLink {
 public:
  WinePortLink(std::string prefix, int port, std::string target);
  ~WinePortLink();
  WinePortLink(const WinePortLink&) = delete;
  WinePortLink& operator=(const WinePortLink&) = delete;

  bool create(std::string* error);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string target_;
  std::string oldTarget_;
  bool created_ = false;
};

// Single-quoted for a POSIX shell.
std::string ShellQuoted(const std::string& text);

}  // namespace kestrune::sim

#pragma once
// A pseudo-terminal standing in for a device's serial line: the simulator owns
// the master side, the library opens the slave path like a serial device.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kestrune::simcommon {

class PseudoTerminal {
 public:
  // Nullptr on failure, with the reason in *error.
  static std::unique_ptr<PseudoTerminal> Open(std::string* error);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Non-blocking master descriptor.
  int master() const { return master_; }
  const std::string& slavePath() const { return slavePath_; }
  // Writes bytes into the line as the library does, so that they come out of
  // the master side behind everything written before them. Never blocks;
  // false when they did not all fit.
  bool writeAsLibrary(std::string_view bytes) const;
  // Writes bytes into the line as the device does, from the master side. A
  // line nobody reads fills up; what does not fit is lost, as on a real wire.
  // The number of bytes written.
  size_t writeAsDevice(std::string_view bytes) const;

 private:
  PseudoTerminal(int master, int slave, std::string slavePath);

  int master_;
  // Held open (non-blocking) for the whole life of the terminal: without an
  // open slave the master reads EIO and polls as hung up whenever the library
  // closes its port.
  int slave_;
  std::string slavePath_;
};

}  // namespace kestrune::simcommon

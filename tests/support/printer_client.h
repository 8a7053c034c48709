#pragma once
// Client of the printer simulator's control protocol, for tests that run under
// the launcher with_printersim.sh (natively or under Wine). The launcher names
// the control port in KESTRUNE_PRINTERSIM_CONTROL, the serial port the printer
// sits on in KESTRUNE_PRINTERSIM_PORT ("COM22") and, with a USB tree, its root
// folder in KESTRUNE_PRINTERSIM_USB.
#include <cstdint>
#include <string>
#include <vector>

#include "support/line_socket.h"

namespace kestrune::test {

class PrinterClient {
 public:
  // Connects to the port named by KESTRUNE_PRINTERSIM_CONTROL.
  PrinterClient();
  explicit PrinterClient(uint16_t port);

  bool connected() const { return socket_.connected(); }

  // One control line; its reply without the line end, or "" when the
  // simulator does not answer.
  std::string command(const std::string& line);
  // "set status <hex>|none"; true when the simulator said "ok".
  bool setStatus(const std::string& answer);
  // Waits until every byte written to the printer so far has been decoded.
  bool sync();
  // The bytes received since the last clear.
  std::string received();
  // The commands decoded since the last clear, in text form, one a line.
  std::vector<std::string> decoded();
  // "count <kind>"; -1 when the simulator refused it.
  long count(const std::string& kind);
  bool clear();
  // reset also reads the line again after a hold.
  bool reset();
  // The printer stops taking data (the line is no longer read) until release.
  bool hold();
  bool release();
  // The "state" reply: "ok status=12 bytes=0 pending=0".
  std::string state();

  // "COMn" from KESTRUNE_PRINTERSIM_PORT, "" when unset.
  static std::string PortName();
  // n of that "COMn", 0 when unset.
  static unsigned PortNumber();
  // The root of the USB tree, "" when the printer has none.
  static std::string UsbRoot();

 private:
  LineSocket socket_;
};

}  // namespace kestrune::test

#pragma once
// Client of the scale-board simulator's control protocol, for tests that run
// under the launcher with_scalesim.sh (natively or under Wine). The launcher
// names the control port in KESTRUNE_SIM_CONTROL and the port the board sits
// on in KESTRUNE_SIM_PORT ("COM21").
#include <cstdint>
#include <string>

#include "support/line_socket.h"

namespace kestrune::test {

class SimClient {
 public:
  // Connects to the port named by KESTRUNE_SIM_CONTROL.
  SimClient();
  explicit SimClient(uint16_t port);

  bool connected() const { return socket_.connected(); }

  // One control line; its reply without the line end, or "" when the
  // simulator does not answer.
  std::string command(const std::string& line);
  // "set <key> <value>"; true when the simulator said "ok".
  bool set(const std::string& key, const std::string& value);
  // The bytes received on the line since the last clear, decoded.
  std::string received();
  // Waits up to timeoutMs until received() holds `bytes`; bytes written to the
  // line before the call are found at once (it syncs first).
  bool waitReceived(const std::string& bytes, unsigned timeoutMs);
  // Returns when the board has read and handled every byte written to the
  // line so far and its due answers are on the line; false when it did not.
  bool sync();
  // Both sync first: nothing of an earlier call reaches the fresh record.
  bool clear();
  bool reset();
  // The "state" reply: "ok paused=0 weight=00.000 tare=00.000 drawer=0 load=0.000 zero=0.000".
  std::string state();

  // "COMn" from KESTRUNE_SIM_PORT, "" when unset.
  static std::string PortName();
  // n of that "COMn", 0 when unset.
  static unsigned PortNumber();

 private:
  LineSocket socket_;
};

// Hex text ("52ff") as bytes; "" for text that is not hex.
std::string DecodeHex(const std::string& hex);

}  // namespace kestrune::test

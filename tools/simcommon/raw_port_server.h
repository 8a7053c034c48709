#pragma once
// A network receipt printer's raw port (9100 by convention): a TCP listener
// that takes one connection at a time, hands every byte it brings to the
// device and sends the device's answers back on that connection. The next
// connection waits in the backlog until the one before has closed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "simcommon/wake_pipe.h"

namespace kestrune::simcommon {

// Where to listen: "[HOST:]PORT", the host 127.0.0.1 when none is given.
struct ListenAddress {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
};
// False with *error when text is not "[HOST:]PORT" with a port 0..65535.
bool ParseListenAddress(std::string_view text, ListenAddress* address, std::string* error);

class RawPortServer {
 public:
  // Sends the device's answers back on the connection.
  using Reply = std::function<void(std::string_view answers)>;
  // Takes the bytes of a connection, answering through reply.
  using Receiver = std::function<void(std::string_view bytes, const Reply& reply)>;

  RawPortServer() = default;
  ~RawPortServer();
  RawPortServer(const RawPortServer&) = delete;
  RawPortServer& operator=(const RawPortServer&) = delete;

  // Listens (port 0 picks a free one) and starts taking connections. False
  // with *error naming the call, the address and the system's reason.
  bool start(const ListenAddress& address, Receiver receiver, std::string* error);
  void stop();
  // "HOST:PORT" as bound, the port a free one when 0 was asked for.
  std::string boundAddress() const;

 private:
  void run();
  // Takes one connection until its peer closes it or the server stops.
  void serve(int connection);

  Receiver receiver_;
  int listener_ = -1;
  std::string host_;
  uint16_t port_ = 0;
  WakePipe wake_;
  std::thread thread_;
};

}  // namespace kestrune::simcommon

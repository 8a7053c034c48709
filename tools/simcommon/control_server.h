#pragma once
// A small TCP server on 127.0.0.1 for the control protocol: any number of
// clients, one reply line for every line received.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace kestrune::simcommon {

class ControlServer {
 public:
  // Returns the reply to one line (without its line end).
  using Handler = std::function<std::string(const std::string& line)>;
  // Called after the reply to a line has been written.
  using AfterReply = std::function<void()>;

  ControlServer() = default;
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  // Listens on 127.0.0.1:port (0 picks a free port). False with *error on failure.
  bool start(uint16_t port, Handler handler, AfterReply afterReply, std::string* error);
  void stop();
  uint16_t port() const { return port_; }

 private:
  void run();

  Handler handler_;
  AfterReply afterReply_;
  int listener_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace kestrune::simcommon

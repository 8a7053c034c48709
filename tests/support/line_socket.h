#pragma once
// A TCP connection to 127.0.0.1 that sends text and reads it back line by line.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrune::test {

class LineSocket {
 public:
  LineSocket() = default;
  ~LineSocket();
  LineSocket(const LineSocket&) = delete;
  LineSocket& operator=(const LineSocket&) = delete;

  bool connect(uint16_t port);
  bool connected() const { return socket_ != kNone; }
  bool sendAll(const std::string& text);
  // One line without its LF; false when nothing complete came within timeoutMs.
  bool readLine(std::string* line, int timeoutMs);
  void close();

 private:
  static constexpr intptr_t kNone = -1;
  // Waits for input; false on time-out or error.
  bool waitReadable(int timeoutMs);
  // What one receive brings; 0 or less when the connection ended or failed.
  long receive(char* buffer, size_t size);

  intptr_t socket_ = kNone;
  std::string pending_;
};

}  // namespace kestrune::test

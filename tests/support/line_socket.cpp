#include "support/line_socket.h"

namespace kestrune::test {

bool LineSocket::readLine(std::string* line, int timeoutMs) {
  while (socket_ != kNone) {
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      *line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return true;
    }
    if (!waitReadable(timeoutMs)) return false;
    char buffer[4096];
    long n = receive(buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(n));
  }
  return false;
}

}  // namespace kestrune::test

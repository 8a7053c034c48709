#include "support/line_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kestrune::test {

LineSocket::~LineSocket() {
  close();
}

void LineSocket::close() {
  if (socket_ != kNone) ::close(static_cast<int>(socket_));
  socket_ = kNone;
  pending_.clear();
}

bool LineSocket::connect(uint16_t port) {
  close();
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return false;
  }
  socket_ = fd;
  return true;
}

bool LineSocket::sendAll(const std::string& text) {
  size_t sent = 0;
  while (socket_ != kNone && sent < text.size()) {
    ssize_t n =
        ::send(static_cast<int>(socket_), text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return socket_ != kNone;
}

bool LineSocket::waitReadable(int timeoutMs) {
  struct pollfd entry {
    static_cast<int>(socket_), POLLIN, 0
  };
  return ::poll(&entry, 1, timeoutMs) > 0;
}

long LineSocket::receive(char* buffer, size_t size) {
  return static_cast<long>(::recv(static_cast<int>(socket_), buffer, size, 0));
}

}  // namespace kestrune::test

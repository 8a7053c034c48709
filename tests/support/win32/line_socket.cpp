#include "support/line_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace kestrune::test {
namespace {

// Winsock is started once for the test program and left running until exit.
bool StartWinsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

SOCKET SocketOf(intptr_t socket) {
  return static_cast<SOCKET>(socket);
}

}  // namespace

LineSocket::~LineSocket() {
  close();
}

void LineSocket::close() {
  if (socket_ != kNone) closesocket(SocketOf(socket_));
  socket_ = kNone;
  pending_.clear();
}

bool LineSocket::connect(uint16_t port) {
  close();
  if (!StartWinsock()) return false;
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return false;
  }
  socket_ = static_cast<intptr_t>(s);
  return true;
}

bool LineSocket::sendAll(const std::string& text) {
  size_t sent = 0;
  while (socket_ != kNone && sent < text.size()) {
    int n = ::send(SocketOf(socket_), text.data() + sent, static_cast<int>(text.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return socket_ != kNone;
}

bool LineSocket::waitReadable(int timeoutMs) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(SocketOf(socket_), &readable);
  timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return ::select(0, &readable, nullptr, nullptr, &wait) > 0;
}

long LineSocket::receive(char* buffer, size_t size) {
  return static_cast<long>(::recv(SocketOf(socket_), buffer, static_cast<int>(size), 0));
}

}  // namespace kestrune::test

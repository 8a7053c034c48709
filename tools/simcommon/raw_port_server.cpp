#include "simcommon/raw_port_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kestrune::simcommon {
namespace {

// A socket descriptor, closed when it goes.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

constexpr int kAcceptPauseMs = 50;

std::string SystemError(const std::string& call, const std::string& where) {
  return call + " " + where + ": " + std::strerror(errno);
}

// The answers sent without waiting: a peer that does not read them loses
// what does not fit, as on the pseudo-terminal's line, and cannot hold the
// server (nor its stop) in a send.
void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

bool ParseListenAddress(std::string_view text, ListenAddress* address, std::string* error) {
  ListenAddress parsed;
  std::string_view port = text;
  size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    parsed.host = std::string(text.substr(0, colon));
    port = text.substr(colon + 1);
  }
  unsigned value = 0;
  bool digits = !port.empty() && port.size() <= 5 && !parsed.host.empty();
  for (char c : port) {
    digits = digits && c >= '0' && c <= '9';
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (!digits || value > 65535) {
    *error = "listen address is [HOST:]PORT, not " + std::string(text);
    return false;
  }
  parsed.port = static_cast<uint16_t>(value);
  *address = parsed;
  return true;
}

RawPortServer::~RawPortServer() {
  stop();
}

bool RawPortServer::start(const ListenAddress& address, Receiver receiver, std::string* error) {
  const std::string where = address.host + ":" + std::to_string(address.port);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  if (int failed = getaddrinfo(address.host.c_str(), nullptr, &hints, &found); failed != 0) {
    *error = "getaddrinfo " + address.host + ": " + gai_strerror(failed);
    return false;
  }
  sockaddr_in bound = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  freeaddrinfo(found);
  bound.sin_port = htons(address.port);
  auto fail = [&](const char* call) {
    *error = SystemError(call, where);
    return false;
  };
  Socket listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) return fail("socket");
  int yes = 1;
  setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  socklen_t length = sizeof bound;
  if (bind(listener.get(), reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0)
    return fail("bind");
  if (listen(listener.get(), 8) != 0) return fail("listen");
  if (getsockname(listener.get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0)
    return fail("getsockname");
  if (!wake_.open(error)) return false;
  char host[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &bound.sin_addr, host, sizeof host);
  host_ = host;
  port_ = ntohs(bound.sin_port);
  receiver_ = std::move(receiver);
  listener_ = listener.release();
  thread_ = std::thread(&RawPortServer::run, this);
  return true;
}

void RawPortServer::stop() {
  if (!thread_.joinable()) return;
  wake_.wake();
  thread_.join();
  close(listener_);
  listener_ = -1;
  wake_.close();
}

std::string RawPortServer::boundAddress() const {
  return host_ + ":" + std::to_string(port_);
}

// The wake-up is never drained: once stop() wrote it, every poll sees it.
void RawPortServer::run() {
  for (;;) {
    pollfd fds[2] = {{wake_.readEnd(), POLLIN, 0}, {listener_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) return;
    if (!(fds[1].revents & POLLIN)) continue;
    Socket connection(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.get() >= 0) {
      serve(connection.get());
    } else if (errno == EMFILE || errno == ENFILE || errno == ENOMEM || errno == ENOBUFS) {
      // The connection waits in the backlog; looked at again after a pause,
      // not in a spin.
      poll(fds, 1, kAcceptPauseMs);
    }
  }
}

void RawPortServer::serve(int connection) {
  char buffer[4096];
  for (;;) {
    pollfd fds[2] = {{wake_.readEnd(), POLLIN, 0}, {connection, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) return;
    if (fds[1].revents == 0) continue;
    ssize_t n = recv(connection, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // closed by the peer, or reset
    receiver_(std::string_view(buffer, static_cast<size_t>(n)),
              [connection](std::string_view answers) { SendAll(connection, answers); });
  }
}

}  // namespace kestrune::simcommon

#include "simcommon/control_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace kestrune::simcommon {
namespace {

constexpr size_t kMaxLine = 1 << 16;

int Listen(uint16_t port, uint16_t* bound, std::string* error) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    *error = "control port " + std::to_string(port) + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  *bound = ntohs(address.sin_port);
  return fd;
}

void WriteAll(int fd, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

ControlServer::~ControlServer() {
  stop();
}

bool ControlServer::start(uint16_t port, Handler handler, AfterReply afterReply,
                          std::string* error) {
  listener_ = Listen(port, &port_, error);
  if (listener_ < 0) return false;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = "pipe failed";
    close(listener_);
    listener_ = -1;
    return false;
  }
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  handler_ = std::move(handler);
  afterReply_ = std::move(afterReply);
  thread_ = std::thread(&ControlServer::run, this);
  return true;
}

void ControlServer::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
  thread_.join();
  close(listener_);
  close(wakeRead_);
  close(wakeWrite_);
  listener_ = wakeRead_ = wakeWrite_ = -1;
}

void ControlServer::run() {
  std::map<int, std::string> clients;  // descriptor -> bytes of an unfinished line
  while (!stopping_) {
    std::vector<pollfd> fds{{wakeRead_, POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& [fd, pending] : clients) fds.push_back({fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) {
      int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) clients[client];
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      int fd = fds[i].fd;
      char buffer[1024];
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        close(fd);
        clients.erase(fd);
        continue;
      }
      std::string& pending = clients[fd];
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        WriteAll(fd, handler_(line) + "\n");
        if (afterReply_) afterReply_();
      }
      if (pending.size() > kMaxLine) pending.clear();
    }
  }
  for (const auto& [fd, pending] : clients) close(fd);
}

}  // namespace kestrune::simcommon

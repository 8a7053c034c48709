#include "simcommon/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrune::simcommon {
namespace {

std::string Reason(const char* step) {
  return std::string(step) + ": " + std::strerror(errno);
}

// Exact bytes both ways: no echo, no CR/LF translation, no flow control
// characters. Set once here; the line discipline keeps it for every opener.
bool MakeRaw(int fd) {
  struct termios tio {};
  if (tcgetattr(fd, &tio) != 0) return false;
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  return tcsetattr(fd, TCSANOW, &tio) == 0;
}

}  // namespace

std::unique_ptr<PseudoTerminal> PseudoTerminal::Open(std::string* error) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    *error = Reason("posix_openpt");
    return nullptr;
  }
  char name[128];
  int slave = -1;
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    *error = Reason("pseudo-terminal setup");
  } else if ((slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
    *error = Reason("open slave");
  } else if (!MakeRaw(slave) || fcntl(master, F_SETFL, O_NONBLOCK) != 0 ||
             fcntl(slave, F_SETFL, O_NONBLOCK) != 0) {
    *error = Reason("raw mode");
  } else {
    return std::unique_ptr<PseudoTerminal>(new PseudoTerminal(master, slave, name));
  }
  if (slave >= 0) close(slave);
  close(master);
  return nullptr;
}

PseudoTerminal::PseudoTerminal(int master, int slave, std::string slavePath)
    : master_(master), slave_(slave), slavePath_(std::move(slavePath)) {}

bool PseudoTerminal::writeAsLibrary(std::string_view bytes) const {
  while (!bytes.empty()) {
    ssize_t n = write(slave_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

size_t PseudoTerminal::writeAsDevice(std::string_view bytes) const {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  return sent;
}

PseudoTerminal::~PseudoTerminal() {
  close(slave_);
  close(master_);
}

}  // namespace kestrune::simcommon

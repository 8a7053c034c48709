#include "simcommon/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::simcommon {

WakePipe::~WakePipe() {
  close();
}

bool WakePipe::open(std::string* error) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = "pipe failed";
    return false;
  }
  read_ = fds[0];
  write_ = fds[1];
  return true;
}

void WakePipe::close() {
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
  read_ = write_ = -1;
}

void WakePipe::wake() const {
  if (write_ < 0) return;
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(write_, &byte, 1);
}

void WakePipe::drain() const {
  char bytes[64];
  while (read(read_, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace kestrune::simcommon

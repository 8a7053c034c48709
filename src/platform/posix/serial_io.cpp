#include "platform/posix/serial_io.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/posix/serial_timeouts.h"
#include "platform/time.h"

namespace kestrune::platform {
namespace {

// The device's own clock, not the one tests may replace: time-outs are real waits.
uint64_t NowMs() {
  return SystemTime().monotonicMs();
}

bool WouldBlock() {
  return errno == EAGAIN || errno == EWOULDBLOCK;
}

// Takes what is queued without waiting. False when the line failed: read()
// gives 0 only on a hung-up line here (the port is non-blocking with VMIN 1),
// and EIO when the device or the far end of a pseudo-terminal went away.
bool ReadQueued(int fd, unsigned char* buffer, ReadProgress* progress) {
  while (progress->got < progress->wanted) {
    ssize_t n = ::read(fd, buffer + progress->got, progress->wanted - progress->got);
    if (n > 0) {
      progress->got += static_cast<size_t>(n);
      progress->lastByteMs = NowMs();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 && WouldBlock();
    }
  }
  return true;
}

// Waits up to `waitMs` for `events`. False when the line hung up or failed.
bool AwaitReady(int fd, short events, int waitMs) {
  struct pollfd entry {
    fd, events, 0
  };
  int ready = ::poll(&entry, 1, waitMs);
  if (ready < 0) return errno == EINTR;
  if (ready == 0 || (entry.revents & events)) return true;
  return (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

}  // namespace

long ReadPort(int fd, void* buffer, size_t length, const SerialTimeouts& timeouts) {
  ReadProgress progress;
  progress.wanted = std::min<size_t>(length, LONG_MAX);
  progress.startMs = NowMs();
  auto* bytes = static_cast<unsigned char*>(buffer);
  long failed = -1;
  for (;;) {
    if (!ReadQueued(fd, bytes, &progress)) break;
    int waitMs = ReadWaitMs(timeouts, progress, NowMs());
    if (waitMs == 0) return static_cast<long>(progress.got);
    if (!AwaitReady(fd, POLLIN, waitMs)) break;
  }
  // What came before the failure is still delivered; the next read reports it.
  return progress.got > 0 ? static_cast<long>(progress.got) : failed;
}

long WritePort(int fd, const void* data, size_t length, const SerialTimeouts& timeouts) {
  length = std::min<size_t>(length, LONG_MAX);
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint64_t startMs = NowMs();
  size_t sent = 0;
  while (sent < length) {
    ssize_t n = ::write(fd, bytes + sent, length - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && !WouldBlock()) return -1;
    int waitMs = WriteWaitMs(timeouts, length, startMs, NowMs());
    if (waitMs == 0) break;
    if (!AwaitReady(fd, POLLOUT, waitMs)) return -1;
  }
  return static_cast<long>(sent);
}

}  // namespace kestrune::platform

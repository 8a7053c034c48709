#include "platform/posix/fd_device.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

#include "platform/hot_path.h"
#include "platform/posix/fork_child.h"
#include "platform/posix/thread_stop.h"
#include "platform/serial_timeouts.h"
#include "platform/trace.h"

namespace kestrune::platform {
namespace {

// The device's own clock, not the one tests may replace: time-outs are real waits.
KESTRUNE_HOT_PATH uint64_t NowMs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec / 1000000);
}

bool WouldBlock() {
  return errno == EAGAIN || errno == EWOULDBLOCK;
}

// Takes what is queued without waiting. False when the device failed: read()
// gives 0 only on a hung-up line here (non-blocking, and VMIN 1 on a
// terminal), and EIO when the device or the far end of a pseudo-terminal went
// away.
bool ReadQueued(const FdDevice& device, unsigned char* buffer, ReadProgress* progress) {
  while (progress->got < progress->wanted) {
    ssize_t n = ::read(device.fd, buffer + progress->got, progress->wanted - progress->got);
    if (n > 0) {
      progress->got += static_cast<size_t>(n);
      progress->lastByteMs = NowMs();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && WouldBlock()) {
      return true;
    } else {
      if (n == 0) errno = EIO;  // hung up
      RecordOsError("read", device.path.c_str());
      return false;
    }
  }
  return true;
}

// What a one-byte read may wait for its byte: the total limit for one byte
// (the interval limit starts only once a byte came).
int FirstByteWaitMs(const SerialTimeouts& timeouts) {
  uint64_t total = static_cast<uint64_t>(timeouts.readTotalMultiplier) + timeouts.readTotalConstant;
  return total == 0 ? -1 : static_cast<int>(std::min<uint64_t>(total, INT_MAX));
}

// The open devices, for the child of a fork() (CloseDevicesInForkedChild).
// The library opens two at most (the scale and the printer); a device past
// these places is left open in a child.
constexpr int kListedDevices = 8;
constinit std::atomic<FdDevice*> gOpenDevices[kListedDevices] = {};
// Held from a descriptor's open until it is listed and from its unlisting
// until it is closed, and around fork(), so that a child never gets a copy of
// a descriptor that is not listed.
constinit pthread_mutex_t gDeviceListing = PTHREAD_MUTEX_INITIALIZER;

struct DeviceListing {
  DeviceListing() { pthread_mutex_lock(&gDeviceListing); }
  ~DeviceListing() { pthread_mutex_unlock(&gDeviceListing); }
  DeviceListing(const DeviceListing&) = delete;
  DeviceListing& operator=(const DeviceListing&) = delete;
};

void ListDevice(FdDevice* device) {
  for (auto& place : gOpenDevices) {
    FdDevice* none = nullptr;
    if (place.compare_exchange_strong(none, device, std::memory_order_acq_rel)) return;
  }
}

void UnlistDevice(FdDevice* device) {
  for (auto& place : gOpenDevices) {
    FdDevice* listed = device;
    if (place.compare_exchange_strong(listed, nullptr, std::memory_order_acq_rel)) return;
  }
}

enum class Await { Ready, Stopped, Failed };

// Waits up to `waitMs` for `events`, and on a Thread's body no longer than
// until its stop request (Stopped). Failed when the device hung up or failed.
KESTRUNE_HOT_PATH Await AwaitReady(const FdDevice& device, short events, int waitMs) {
  if (device.fd < 0) {  // closed in a forked child: the parent's device
    RecordOsErrorCode("poll", device.path.c_str(), EBADF);
    return Await::Failed;
  }
  struct pollfd entries[2] = {{device.fd, events, 0}, {CurrentStopDescriptor(), POLLIN, 0}};
  int ready = ::poll(entries, entries[1].fd >= 0 ? 2 : 1, waitMs);
  if (ready < 0 && errno == EINTR) return Await::Ready;
  if (ready < 0) {
    RecordOsError("poll", device.path.c_str());
    return Await::Failed;
  }
  if (entries[1].revents & POLLIN) return Await::Stopped;
  const short revents = entries[0].revents;
  if (ready == 0 || (revents & events)) return Await::Ready;
  if ((revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) return Await::Ready;
  RecordOsErrorCode("poll", device.path.c_str(), EIO);
  return Await::Failed;
}

}  // namespace

FdDevice* OpenFdDevice(const DeviceMethods* methods, const char* path) {
  const DeviceListing listing;
  // Non-blocking from the start: a line without carrier must not hold up open().
  int fd = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    RecordOsError("open", path);
    return nullptr;
  }
  auto* device = new FdDevice;
  device->methods = methods;
  device->fd = fd;
  device->path = path;
  ListDevice(device);
  return device;
}

bool FdGetTimeouts(Device* device, SerialTimeouts* timeouts) {
  if (timeouts == nullptr) return false;
  *timeouts = AsFd(device)->timeouts;
  return true;
}

bool FdSetTimeouts(Device* device, const SerialTimeouts* timeouts) {
  if (timeouts == nullptr) return false;
  AsFd(device)->timeouts = *timeouts;
  return true;
}

long FdRead(Device* base, void* buffer, size_t length) {
  const FdDevice& device = *AsFd(base);
  if (buffer == nullptr) return -1;
  if (length == 0) return 0;
  ReadProgress progress;
  progress.wanted = std::min<size_t>(length, LONG_MAX);
  progress.startMs = NowMs();
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (;;) {
    if (!ReadQueued(device, bytes, &progress)) break;
    int waitMs = ReadWaitMs(device.timeouts, progress, NowMs());
    if (waitMs == 0) return static_cast<long>(progress.got);
    const Await await = AwaitReady(device, POLLIN, waitMs);
    if (await == Await::Stopped) return static_cast<long>(progress.got);
    if (await == Await::Failed) break;
  }
  // What came before the failure is still delivered; the next read reports it.
  return progress.got > 0 ? static_cast<long>(progress.got) : -1;
}

// One poll and one read of the whole buffer when a byte comes: the queue is
// mostly empty when a reader asks (after a purge, or once it took the last
// bytes), so waiting first saves the read that would find nothing.
KESTRUNE_HOT_PATH long FdReadAvailable(Device* base, void* buffer, size_t length) {
  const FdDevice& device = *AsFd(base);
  if (buffer == nullptr) return -1;
  if (length == 0) return 0;
  ReadProgress progress;
  progress.wanted = 1;
  progress.startMs = NowMs();
  length = std::min<size_t>(length, LONG_MAX);
  int waitMs = FirstByteWaitMs(device.timeouts);
  for (;;) {
    const Await await = AwaitReady(device, POLLIN, waitMs);
    if (await == Await::Stopped) return 0;
    if (await == Await::Failed) return -1;
    ssize_t n = ::read(device.fd, buffer, length);
    if (n > 0) return static_cast<long>(n);
    if (n == 0 || (errno != EINTR && !WouldBlock())) {
      if (n == 0) errno = EIO;  // hung up
      RecordOsError("read", device.path.c_str());
      return -1;
    }
    // Nothing yet (the wait ran out, a signal, or a wake-up without data).
    waitMs = ReadWaitMs(device.timeouts, progress, NowMs());
    if (waitMs == 0) return 0;
  }
}

long FdWrite(Device* base, const void* data, size_t length) {
  const FdDevice& device = *AsFd(base);
  if (data == nullptr) return -1;
  length = std::min<size_t>(length, LONG_MAX);
  const auto* bytes = static_cast<const unsigned char*>(data);
  uint64_t startMs = NowMs();
  size_t sent = 0;
  while (sent < length) {
    ssize_t n = ::write(device.fd, bytes + sent, length - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && !WouldBlock()) {
      RecordOsError("write", device.path.c_str());
      return -1;
    }
    int waitMs = WriteWaitMs(device.timeouts, length, startMs, NowMs());
    if (waitMs == 0) break;
    const Await await = AwaitReady(device, POLLOUT, waitMs);
    if (await == Await::Stopped) break;
    if (await == Await::Failed) return -1;
  }
  return static_cast<long>(sent);
}

void FdClose(Device* base) {
  FdDevice* device = AsFd(base);
  const DeviceListing listing;
  UnlistDevice(device);
  if (device->fd >= 0 && ::close(device->fd) != 0) RecordOsError("close", device->path.c_str());
  delete device;
}

// In the order a device's open takes them: an error it records may take a
// lock for the first time, and so the lock list.
void HoldListsForFork() {
  pthread_mutex_lock(&gDeviceListing);
  HoldLockListForFork();
}

void ReleaseListsAfterFork() {
  ReleaseLockListAfterFork();
  pthread_mutex_unlock(&gDeviceListing);
}

// Only the descriptor goes: the advisory lock that makes the port exclusive
// belongs to the open file, which the parent shares. Left open, the child's
// copy would keep that lock after the parent closed the port, and the parent
// could not open it again.
void CloseDevicesInForkedChild() {
  for (auto& place : gOpenDevices) {
    FdDevice* device = place.load(std::memory_order_acquire);
    if (device == nullptr || device->fd < 0) continue;
    ::close(device->fd);
    device->fd = -1;
  }
}

bool FdDrain(Device* base) {
  const FdDevice& device = *AsFd(base);
  while (::tcdrain(device.fd) != 0) {
    if (errno == EINTR) continue;
    if (errno == ENOTTY || errno == EINVAL) return true;
    RecordOsError("tcdrain", device.path.c_str());
    return false;
  }
  return true;
}

KESTRUNE_HOT_PATH bool FdPurge(Device* base, unsigned flags, bool terminalOptional) {
  const FdDevice& device = *AsFd(base);
  const bool input = (flags & kPurgeRxClear) != 0;
  const bool output = (flags & kPurgeTxClear) != 0;
  if (!input && !output) return true;
  if (::tcflush(device.fd, input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH)) == 0)
    return true;
  if (terminalOptional && (errno == ENOTTY || errno == EINVAL)) return true;
  RecordOsError("tcflush", device.path.c_str());
  return false;
}

}  // namespace kestrune::platform

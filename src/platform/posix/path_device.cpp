// Device nodes opened by path (a USB printer's /dev/usb/lp*): the same
// non-blocking descriptor and poll() waits as a serial port, without a line.
#include <termios.h>

#include <cerrno>

#include "platform/device.h"
#include "platform/posix/fd_device.h"
#include "platform/trace.h"

namespace kestrune::platform {
namespace {

bool NoLineState(Device*, LineState*) {
  return false;
}
bool NoSetLineState(Device*, const LineState*) {
  return false;
}
bool NoRts(Device*) {
  return false;
}
bool NoQueueSizes(Device*, uint32_t, uint32_t) {
  return false;
}

// A node without a terminal has no queues of its own to drop; the printer
// driver's buffers are not ours to clear.
bool Purge(Device* base, unsigned flags) {
  const FdDevice& device = *AsFd(base);
  if ((flags & (kPurgeRxClear | kPurgeTxClear)) == 0) return true;
  int queues = (flags & kPurgeRxClear) && (flags & kPurgeTxClear) ? TCIOFLUSH
               : (flags & kPurgeRxClear)                          ? TCIFLUSH
                                                                  : TCOFLUSH;
  if (::tcflush(device.fd, queues) == 0 || errno == ENOTTY || errno == EINVAL) return true;
  RecordOsError("tcflush", device.path.c_str());
  return false;
}

constexpr DeviceMethods kPathMethods{NoLineState,   NoSetLineState, NoRts, NoQueueSizes,
                                     FdGetTimeouts, FdSetTimeouts,  Purge, FdRead,
                                     FdWrite,       FdClose};

}  // namespace

Device* OpenPathDevice(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    RecordOsErrorCode("open", path, ENOENT);
    return nullptr;
  }
  return OpenFdDevice(&kPathMethods, path);
}

}  // namespace kestrune::platform

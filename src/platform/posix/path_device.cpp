// Device nodes opened by path (a USB printer's /dev/usb/lp*): the same
// non-blocking descriptor and poll() waits as a serial port, without a line.

#include <cerrno>

#include "platform/device.h"
#include "platform/lineless_device.h"
#include "platform/posix/fd_device.h"
#include "platform/trace.h"

namespace kestrune::platform {
namespace {

// A node without a terminal has no queues of its own to drop; the printer
// driver's buffers are not ours to clear.
bool Purge(Device* device, unsigned flags) {
  return FdPurge(device, flags, true);
}

constexpr DeviceMethods kPathMethods{NoLineState,   NoSetLineState,  NoRts,   NoQueueSizes,
                                     FdGetTimeouts, FdSetTimeouts,   Purge,   FdRead,
                                     FdWrite,       FdReadAvailable, FdDrain, FdClose};

}  // namespace

Device* OpenPathDevice(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    RecordOsErrorCode("open", path, ENOENT);
    return nullptr;
  }
  return OpenFdDevice(&kPathMethods, path);
}

}  // namespace kestrune::platform

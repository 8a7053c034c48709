// Serial ports on termios. Each port is an FdDevice that stays non-blocking
// after the open, so that every wait happens in poll() where the comm
// time-outs bound it.
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/device.h"
#include "platform/hot_path.h"
#include "platform/posix/fd_device.h"
#include "platform/posix/serial_port_name.h"
#include "platform/posix/serial_termios.h"
#include "platform/trace.h"

namespace kestrune::platform {
namespace {

// A device without modem lines (a pseudo-terminal, some adapters) answers the
// modem ioctls with ENOTTY or EINVAL; there is nothing to switch, so that is no
// failure.
bool SetModemBits(const FdDevice& device, int bits, bool raise) {
  if (bits == 0) return true;
  if (::ioctl(device.fd, raise ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
  if (errno == ENOTTY || errno == EINVAL) return true;
  RecordOsError(raise ? "ioctl(TIOCMBIS)" : "ioctl(TIOCMBIC)", device.path.c_str());
  return false;
}

bool GetAttributes(const FdDevice& device, termios* tio) {
  if (::tcgetattr(device.fd, tio) == 0) return true;
  RecordOsError("tcgetattr", device.path.c_str());  // not a terminal device
  return false;
}

bool SetAttributes(const FdDevice& device, const termios& tio) {
  if (::tcsetattr(device.fd, TCSANOW, &tio) == 0) return true;
  RecordOsError("tcsetattr", device.path.c_str());
  return false;
}

// Exclusive by an advisory lock on the open file, as serial terminal programs
// take it: it turns away every opener that uses this library, root too, and the
// kernel drops it with the last descriptor, however the process ended.
// TIOCEXCL is not taken: on a pseudo-terminal that flag belongs to the
// terminal, which the simulator keeps, so a process killed before its close
// would leave the port refused to everyone who is not root.
bool TakeExclusive(const FdDevice& device) {
  if (::flock(device.fd, LOCK_EX | LOCK_NB) == 0) return true;
  RecordOsError("flock", device.path.c_str());
  return false;
}

bool MakePortRaw(const FdDevice& device) {
  termios tio{};
  if (!GetAttributes(device, &tio)) return false;
  MakeRaw(&tio);
  return SetAttributes(device, tio);
}

void ReadControlLines(int fd, LineState* state) {
  int bits = 0;
  if (::ioctl(fd, TIOCMGET, &bits) != 0) return;  // no modem lines: keep what was asked
  state->dtrControl = (bits & TIOCM_DTR) ? DtrControl::Enable : DtrControl::Disable;
  state->rtsControl = (bits & TIOCM_RTS) ? RtsControl::Enable : RtsControl::Disable;
}

bool GetLineState(Device* base, LineState* state) {
  const FdDevice& device = *AsFd(base);
  termios tio{};
  if (state == nullptr || !GetAttributes(device, &tio)) return false;
  *state = LineState{};
  ReadLineState(tio, state);
  state->dtrControl = device.dtr;
  state->rtsControl = device.rts;
  ReadControlLines(device.fd, state);
  return true;
}

bool ApplyControlLines(const FdDevice& device, DtrControl dtr, RtsControl rts) {
  int raise = 0;
  int lower = 0;
  (dtr == DtrControl::Enable ? raise : lower) |= TIOCM_DTR;
  (rts == RtsControl::Enable ? raise : lower) |= TIOCM_RTS;
  return SetModemBits(device, raise, true) && SetModemBits(device, lower, false);
}

bool SetLineState(Device* base, const LineState* state) {
  FdDevice& device = *AsFd(base);
  termios tio{};
  if (state == nullptr || !GetAttributes(device, &tio)) return false;
  if (!ApplyLineState(*state, &tio)) {
    RecordOsErrorCode("tcsetattr", device.path.c_str(), EINVAL);  // no termios form
    return false;
  }
  if (!SetAttributes(device, tio)) return false;
  if (!ApplyControlLines(device, state->dtrControl, state->rtsControl)) return false;
  device.dtr = state->dtrControl;
  device.rts = state->rtsControl;
  return true;
}

bool RaiseRts(Device* base) {
  return SetModemBits(*AsFd(base), TIOCM_RTS, true);
}

// The kernel's queues have fixed sizes; asking for others changes nothing.
bool SetQueueSizes(Device*, uint32_t, uint32_t) {
  return true;
}

// Reads and writes never stay pending here, so the abort flags have nothing to
// abort; the clear flags drop the kernel's queues.
KESTRUNE_HOT_PATH bool Purge(Device* device, unsigned flags) {
  return FdPurge(device, flags, false);
}

constexpr DeviceMethods kSerialMethods{GetLineState,  SetLineState,    RaiseRts, SetQueueSizes,
                                       FdGetTimeouts, FdSetTimeouts,   Purge,    FdRead,
                                       FdWrite,       FdReadAvailable, FdDrain,  FdClose};

}  // namespace

Device* OpenSystemSerialDevice(unsigned portNumber) {
  std::string path = SerialDevicePath(portNumber);
  if (path.empty()) {
    RecordOsErrorCode("open", nullptr, ENOENT);
    return nullptr;
  }
  DeviceOwner device(OpenFdDevice(&kSerialMethods, path.c_str()));
  if (!device || !TakeExclusive(*AsFd(device.get())) || !MakePortRaw(*AsFd(device.get()))) {
    return nullptr;  // the owner closes, which drops the lock
  }
  return device.release();
}

}  // namespace kestrune::platform

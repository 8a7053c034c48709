// Serial ports on termios. A handle is the port's file descriptor; the port
// stays non-blocking after the open so that every wait happens in poll(), where
// the Win32-style time-outs bound it (see serial_io.cpp).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/serial_io.h"
#include "platform/posix/serial_port_name.h"
#include "platform/posix/serial_port_table.h"
#include "platform/posix/serial_termios.h"
#include "platform/serial_device.h"

namespace kestrune::platform {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

int FdOf(SerialHandle handle) {
  return handle >= 0 && handle <= 0x7FFFFFFF ? static_cast<int>(handle) : -1;
}

// A device without modem lines (a pseudo-terminal, some adapters) answers the
// modem ioctls with ENOTTY or EINVAL; there is nothing to switch, so that is no
// failure.
bool SetModemBits(int fd, int bits, bool raise) {
  if (bits == 0) return true;
  if (::ioctl(fd, raise ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
  return errno == ENOTTY || errno == EINVAL;
}

// Exclusive in two ways: TIOCEXCL turns away other openers that are not root,
// the advisory lock turns away every opener that uses this library, root too.
bool TakeExclusive(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  ::ioctl(fd, TIOCEXCL);
  return true;
}

bool MakePortRaw(int fd) {
  struct termios tio {};
  if (::tcgetattr(fd, &tio) != 0) return false;  // not a terminal device
  MakeRaw(&tio);
  return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

SerialHandle Open(unsigned portNumber) {
  std::string path = SerialDevicePath(portNumber);
  if (path.empty()) return kInvalidSerial;
  // Non-blocking from the start: a line without carrier must not hold up open().
  Descriptor fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0 || !TakeExclusive(fd.get()) || !MakePortRaw(fd.get())) return kInvalidSerial;
  if (!AddPortRecord(fd.get())) return kInvalidSerial;
  return fd.release();
}

void ReadControlLines(int fd, LineState* state) {
  int bits = 0;
  if (::ioctl(fd, TIOCMGET, &bits) != 0) return;  // no modem lines: keep what was asked
  if (state->dtrControl != DtrControl::Handshake) {
    state->dtrControl = (bits & TIOCM_DTR) ? DtrControl::Enable : DtrControl::Disable;
  }
  if (state->rtsControl == RtsControl::Enable || state->rtsControl == RtsControl::Disable) {
    state->rtsControl = (bits & TIOCM_RTS) ? RtsControl::Enable : RtsControl::Disable;
  }
}

bool GetLineState(SerialHandle handle, LineState* state) {
  int fd = FdOf(handle);
  PortRecord record;
  struct termios tio {};
  if (state == nullptr || !GetPortRecord(fd, &record) || ::tcgetattr(fd, &tio) != 0) return false;
  *state = LineState{};
  ReadLineState(tio, state);
  state->dtrControl = record.dtrControl;
  state->rtsControl = record.rtsControl;
  ReadControlLines(fd, state);
  return true;
}

// DTR handshake has no termios form and raises DTR; RTS handshake is the
// kernel's (CRTSCTS); RTS toggle is treated as RTS low, its idle level.
bool ApplyControlLines(int fd, DtrControl dtr, RtsControl rts) {
  int raise = 0;
  int lower = 0;
  (dtr == DtrControl::Disable ? lower : raise) |= TIOCM_DTR;
  if (rts == RtsControl::Enable) raise |= TIOCM_RTS;
  if (rts == RtsControl::Disable || rts == RtsControl::Toggle) lower |= TIOCM_RTS;
  return SetModemBits(fd, raise, true) && SetModemBits(fd, lower, false);
}

bool SetLineState(SerialHandle handle, const LineState* state) {
  int fd = FdOf(handle);
  PortRecord record;
  struct termios tio {};
  if (state == nullptr || !GetPortRecord(fd, &record) || ::tcgetattr(fd, &tio) != 0) return false;
  if (!ApplyLineState(*state, &tio) || ::tcsetattr(fd, TCSANOW, &tio) != 0) return false;
  if (!ApplyControlLines(fd, state->dtrControl, state->rtsControl)) return false;
  record.dtrControl = state->dtrControl;
  record.rtsControl = state->rtsControl;
  return SetPortRecord(fd, record);
}

bool RaiseRts(SerialHandle handle) {
  int fd = FdOf(handle);
  PortRecord record;
  return GetPortRecord(fd, &record) && SetModemBits(fd, TIOCM_RTS, true);
}

// The kernel's queues have fixed sizes; asking for others changes nothing.
bool SetQueueSizes(SerialHandle handle, uint32_t, uint32_t) {
  PortRecord record;
  return GetPortRecord(FdOf(handle), &record);
}

bool GetTimeouts(SerialHandle handle, SerialTimeouts* timeouts) {
  PortRecord record;
  if (timeouts == nullptr || !GetPortRecord(FdOf(handle), &record)) return false;
  *timeouts = record.timeouts;
  return true;
}

bool SetTimeouts(SerialHandle handle, const SerialTimeouts* timeouts) {
  int fd = FdOf(handle);
  PortRecord record;
  if (timeouts == nullptr || !GetPortRecord(fd, &record)) return false;
  record.timeouts = *timeouts;
  return SetPortRecord(fd, record);
}

// Reads and writes never stay pending here, so the abort flags have nothing to
// abort; the clear flags drop the kernel's queues.
bool Purge(SerialHandle handle, unsigned flags) {
  int fd = FdOf(handle);
  PortRecord record;
  if (!GetPortRecord(fd, &record)) return false;
  bool input = (flags & kPurgeRxClear) != 0;
  bool output = (flags & kPurgeTxClear) != 0;
  if (!input && !output) return true;
  return ::tcflush(fd, input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH)) == 0;
}

long Read(SerialHandle handle, void* buffer, size_t length) {
  int fd = FdOf(handle);
  PortRecord record;
  if (buffer == nullptr || !GetPortRecord(fd, &record)) return -1;
  return length == 0 ? 0 : ReadPort(fd, buffer, length, record.timeouts);
}

long Write(SerialHandle handle, const void* data, size_t length) {
  int fd = FdOf(handle);
  PortRecord record;
  if (data == nullptr || !GetPortRecord(fd, &record)) return -1;
  return length == 0 ? 0 : WritePort(fd, data, length, record.timeouts);
}

void Close(SerialHandle handle) {
  int fd = FdOf(handle);
  PortRecord record;
  if (!GetPortRecord(fd, &record)) return;  // only descriptors this file opened
  // The exclusive flag belongs to the terminal, not to this descriptor: give it
  // back, or the next open of a line that someone else holds open is refused.
  ::ioctl(fd, TIOCNXCL);
  RemovePortRecord(fd);
  ::close(fd);
}

constexpr SerialOps kSystemSerial{Open,          GetLineState, SetLineState, RaiseRts,
                                  SetQueueSizes, GetTimeouts,  SetTimeouts,  Purge,
                                  Read,          Write,        Close};

}  // namespace

const SerialOps& SystemSerial() {
  return kSystemSerial;
}

}  // namespace kestrune::platform

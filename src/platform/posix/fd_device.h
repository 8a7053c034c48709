#pragma once
// A device on a non-blocking file descriptor: the state every POSIX device
// keeps in its object, and the methods serial ports and device nodes share.
// Every wait happens in poll(), bounded the way the Win32 comm time-outs bound
// ReadFile and WriteFile.
#include <cstddef>
#include <string>

#include "platform/device.h"

namespace kestrune::platform {

struct FdDevice : Device {
  int fd = -1;
  SerialTimeouts timeouts;
  // The control-line states last asked for: a pseudo-terminal has no modem
  // lines to read them back from.
  DtrControl dtr = DtrControl::Disable;
  RtsControl rts = RtsControl::Disable;
  std::string path;
};

inline FdDevice* AsFd(Device* device) {
  return static_cast<FdDevice*>(device);
}

// Opens `path` read-write, non-blocking, never as the controlling terminal.
// The object owns the descriptor; nullptr (error recorded) when open fails.
FdDevice* OpenFdDevice(const DeviceMethods* methods, const char* path);

bool FdGetTimeouts(Device* device, SerialTimeouts* timeouts);
bool FdSetTimeouts(Device* device, const SerialTimeouts* timeouts);
// Bytes read (0 when the time-outs ran out first), or -1 when the device
// failed or hung up before anything came.
long FdRead(Device* device, void* buffer, size_t length);
// What is queued, up to length, once a first byte has come within a one-byte
// read's limit (multiplier + constant); 0 on time-out, -1 as FdRead.
long FdReadAvailable(Device* device, void* buffer, size_t length);
// Bytes written (fewer than length when the write time-out ran out), or -1
// when the device failed.
long FdWrite(Device* device, const void* data, size_t length);
// Drops the queues the clear flags of `flags` name (tcflush); a purge without
// clear flags has nothing to do. False, with the error recorded, when the
// kernel refuses, except that a node that is no terminal (`terminalOptional`)
// simply has no queues of its own.
bool FdPurge(Device* device, unsigned flags, bool terminalOptional);
// Waits until the terminal has sent what was written (tcdrain); a node that
// is no terminal has nothing to wait for.
bool FdDrain(Device* device);
// Closes (which drops a serial port's lock) and frees.
void FdClose(Device* device);

}  // namespace kestrune::platform

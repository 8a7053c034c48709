#pragma once
// What a serial port keeps besides its termios state: its time-outs and the
// control-line states last asked for (a pseudo-terminal has no modem lines to
// read them back from). One record per open descriptor.
#include "platform/serial_device.h"

namespace kestrune::platform {

struct PortRecord {
  SerialTimeouts timeouts;
  DtrControl dtrControl = DtrControl::Disable;
  RtsControl rtsControl = RtsControl::Disable;
};

// False when the table is full.
bool AddPortRecord(int fd);
void RemovePortRecord(int fd);
// False for a descriptor that is not an open port.
bool GetPortRecord(int fd, PortRecord* record);
bool SetPortRecord(int fd, const PortRecord& record);

}  // namespace kestrune::platform

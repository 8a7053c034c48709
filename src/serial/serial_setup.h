#pragma once
#include <cstdint>

#include "platform/device.h"

namespace kestrune::serial {

struct LineRequest {
  int portNumber;       // 1..255
  uint32_t baudRate;    // 4800, 9600, 19200, 38400 or 115200; others keep the line's rate
  uint8_t parityCode;   // 0 none, 1 odd, 2 even, 3 mark, 4 space; others none
  uint8_t dataBits;     // applied unchanged
  uint8_t stopBitCode;  // 1 one, 2 one and a half, 3 two; others one
  uint8_t flowControl;  // 1 CTS/RTS; others none
};

// Opens the port exclusively and puts the line into the requested state with
// the given time-outs and 4096-byte queues, then discards anything queued.
// Returns the open device, or nothing with nothing left open (a device opened
// before a step failed is closed, which gives its exclusive mode back).
platform::DeviceOwner OpenSerialLine(const LineRequest& request,
                                     const platform::SerialTimeouts& timeouts);

// The line state that setup writes, starting from what the port reported.
platform::LineState ApplyLineRequest(platform::LineState state, const LineRequest& request);

}  // namespace kestrune::serial

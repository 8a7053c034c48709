#pragma once
// Serial devices as a small table of operations, shaped after the Win32 comm
// API that both ports of the terminal were designed for. The POSIX backend maps
// it onto termios; tests may install a fake.
#include <cstddef>
#include <cstdint>

namespace kestrune::platform {

using SerialHandle = intptr_t;
constexpr SerialHandle kInvalidSerial = -1;

enum class DtrControl : uint8_t { Disable, Enable, Handshake };
enum class RtsControl : uint8_t { Disable, Enable, Handshake, Toggle };

struct LineState {
  uint32_t baudRate = 9600;
  uint8_t dataBits = 8;
  uint8_t parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  uint8_t stopBits = 0;  // 0 one, 1 one and a half, 2 two
  bool outxCtsFlow = false;
  bool outxDsrFlow = false;
  DtrControl dtrControl = DtrControl::Disable;
  RtsControl rtsControl = RtsControl::Disable;
  bool outX = false;  // XON/XOFF on output
  bool inX = false;   // XON/XOFF on input
};

struct SerialTimeouts {
  uint32_t readInterval = 0;
  uint32_t readTotalMultiplier = 0;
  uint32_t readTotalConstant = 0;
  uint32_t writeTotalMultiplier = 0;
  uint32_t writeTotalConstant = 0;
};

enum PurgeFlags : unsigned {
  kPurgeTxAbort = 1,
  kPurgeRxAbort = 2,
  kPurgeTxClear = 4,
  kPurgeRxClear = 8,
  kPurgeAll = 15,
};

struct SerialOps {
  // Opens port n (1..255, "COMn") exclusively, only if the device exists.
  SerialHandle (*open)(unsigned portNumber);
  bool (*getLineState)(SerialHandle, LineState*);
  bool (*setLineState)(SerialHandle, const LineState*);
  bool (*raiseRts)(SerialHandle);
  bool (*setQueueSizes)(SerialHandle, uint32_t input, uint32_t output);
  bool (*getTimeouts)(SerialHandle, SerialTimeouts*);
  bool (*setTimeouts)(SerialHandle, const SerialTimeouts*);
  bool (*purge)(SerialHandle, unsigned flags);
  // Both return the number of bytes moved (0 on time-out), or -1 when the
  // device failed (unplugged adapter, I/O error).
  long (*read)(SerialHandle, void* buffer, size_t length);
  long (*write)(SerialHandle, const void* data, size_t length);
  void (*close)(SerialHandle);
};

const SerialOps& Serial();
// Installs another table (nullptr restores the system's). Returns the previous one.
const SerialOps* SetSerialOps(const SerialOps* ops);
const SerialOps& SystemSerial();

}  // namespace kestrune::platform

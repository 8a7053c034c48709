#pragma once
// Devices as objects that carry their own table of methods, in the manner of
// SQLite's sqlite3_file: a serial port and a USB printer node can be open side
// by side, each on its own backend, and a test can hand out a scripted device
// for one port number while every other port reaches the operating system.
//
// The methods follow the Win32 comm API that both ports of the terminal were
// designed for. Reads and writes are bounded by the device's time-outs on every
// kind of device, so a jammed device never holds its caller for ever; on a
// Thread's body (thread.h) they also end once its stop is requested, with what
// moved until then.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kestrune::platform {

enum class DtrControl : uint8_t { Disable, Enable };  // DTR held low or high
enum class RtsControl : uint8_t { Disable, Enable };  // RTS held low or high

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

// In milliseconds. A read of n bytes returns what has come once
// readTotalMultiplier * n + readTotalConstant have passed since it began, or
// once readInterval passed after a byte without another; a write of n bytes
// returns what went out after writeTotalMultiplier * n + writeTotalConstant.
// A limit of 0 is no limit.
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

struct Device;

struct DeviceMethods {
  // Serial lines only: a device without a line (a USB printer) answers false.
  bool (*getLineState)(Device*, LineState*);
  bool (*setLineState)(Device*, const LineState*);
  bool (*raiseRts)(Device*);
  bool (*setQueueSizes)(Device*, uint32_t input, uint32_t output);
  // Every kind of device.
  bool (*getTimeouts)(Device*, SerialTimeouts*);
  bool (*setTimeouts)(Device*, const SerialTimeouts*);
  bool (*purge)(Device*, unsigned flags);
  // Bytes moved (0 on a read time-out, fewer than asked on a write time-out),
  // or -1 when the device failed (unplugged adapter, I/O error).
  long (*read)(Device*, void* buffer, size_t length);
  long (*write)(Device*, const void* data, size_t length);
  // What has come, up to `length` bytes: waits for the first byte exactly as a
  // one-byte read does, then takes whatever else is queued without waiting.
  // So a reader gets the same bytes at the same moments as with one-byte
  // reads, in far fewer calls. 0 on time-out, -1 when the device failed.
  long (*readAvailable)(Device*, void* buffer, size_t length);
  // Returns once everything written has left the device (tcdrain,
  // FlushFileBuffers), so that a purge after it drops no written byte. False
  // when the device failed; a device without a line has nothing to wait for.
  bool (*drain)(Device*);
  // Closes the device and frees the object.
  void (*close)(Device*);
};

// Every open device begins with this; backends put their own state after it.
struct Device {
  const DeviceMethods* methods;
};

struct DeviceCloser {
  void operator()(Device* device) const {
    if (device != nullptr) device->methods->close(device);
  }
};
using DeviceOwner = std::unique_ptr<Device, DeviceCloser>;

// Serial port n ("COMn", 1..255), exclusively, only if the device exists;
// nullptr on failure (LastOsError() says why). Goes through the installed
// opener.
Device* OpenSerialDevice(unsigned portNumber);
// The same, always on the operating system.
Device* OpenSystemSerialDevice(unsigned portNumber);

using SerialOpener = Device* (*)(unsigned portNumber);
// Installs an opener (nullptr restores the system's); returns the previous
// one, nullptr for the system's. An opener may pass port numbers it does not
// handle on to OpenSystemSerialDevice.
SerialOpener SetSerialOpener(SerialOpener opener);

// A device node by path (a USB printer: /dev/usb/lp0, or a Windows device
// interface path), for reading and writing, only if it exists. Its time-outs
// start at 0 (no limit) until setTimeouts bounds them.
Device* OpenPathDevice(const char* path);

}  // namespace kestrune::platform

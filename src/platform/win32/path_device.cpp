// Device nodes opened by path (a USB printer's device interface). Opened for
// overlapped I/O so that every transfer is bounded by the device's time-outs
// (and by a stop request of the Thread it runs on): a printer that stops
// taking data (out of paper, jammed) costs its caller the time-out, never a
// thread blocked in WriteFile for ever.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/device.h"
#include "platform/lineless_device.h"
#include "platform/serial_timeouts.h"
#include "platform/trace.h"
#include "platform/win32/overlapped_transfer.h"

namespace kestrune::platform {
namespace {

struct PathDevice : Device {
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE event = nullptr;  // manual reset, one transfer at a time
  SerialTimeouts timeouts;
  std::string path;
};

PathDevice* AsPath(Device* device) {
  return static_cast<PathDevice*>(device);
}

bool GetTimeouts(Device* device, SerialTimeouts* timeouts) {
  if (timeouts == nullptr) return false;
  *timeouts = AsPath(device)->timeouts;
  return true;
}

bool SetTimeouts(Device* device, const SerialTimeouts* timeouts) {
  if (timeouts == nullptr) return false;
  AsPath(device)->timeouts = *timeouts;
  return true;
}

// Transfers never stay pending after a call returns, and the driver's buffers
// are not ours to clear: nothing to do.
bool Purge(Device*, unsigned) {
  return true;
}

DWORD Clamp(size_t length) {
  return length > LONG_MAX ? LONG_MAX : static_cast<DWORD>(length);
}

DWORD WaitOf(int waitMs) {
  return waitMs < 0 ? INFINITE : static_cast<DWORD>(waitMs);
}

// One overlapped transfer, waited for at most `waitMs` (-1: no limit).
long Transfer(PathDevice* device, bool reading, void* buffer, DWORD length, int waitMs) {
  return OverlappedTransfer(device->handle, device->event, reading, buffer, length, WaitOf(waitMs),
                            device->path.c_str());
}

// Transfers for the rest of the buffer until it is full or a wait runs out:
// the total limit counts from the start, the interval from the last bytes, as
// on a serial port. A transfer that brings nothing ends the read too.
long Read(Device* base, void* buffer, size_t length) {
  PathDevice* device = AsPath(base);
  if (buffer == nullptr) return -1;
  ReadProgress progress;
  progress.wanted = Clamp(length);
  progress.startMs = GetTickCount64();
  auto* bytes = static_cast<char*>(buffer);
  for (;;) {
    int waitMs = ReadWaitMs(device->timeouts, progress, GetTickCount64());
    if (waitMs == 0) break;
    long moved = Transfer(device, true, bytes + progress.got,
                          static_cast<DWORD>(progress.wanted - progress.got), waitMs);
    if (moved < 0) return progress.got > 0 ? static_cast<long>(progress.got) : -1;
    if (moved == 0) break;
    progress.got += static_cast<size_t>(moved);
    progress.lastByteMs = GetTickCount64();
  }
  return static_cast<long>(progress.got);
}

long Write(Device* base, const void* data, size_t length) {
  PathDevice* device = AsPath(base);
  if (data == nullptr) return -1;
  if (length == 0) return 0;
  uint64_t now = GetTickCount64();
  return Transfer(device, false, const_cast<void*>(data), Clamp(length),
                  WriteWaitMs(device->timeouts, Clamp(length), now, now));
}

// The printer's driver tells no queued count: one byte at a time keeps the
// contract of readAvailable (the printer reads its one-byte status with read).
long ReadAvailable(Device* device, void* buffer, size_t length) {
  return Read(device, buffer, length < 1 ? length : 1);
}

// A write returns only once its transfer completed: nothing is left to wait for.
bool Drain(Device*) {
  return true;
}

void Close(Device* base) {
  PathDevice* device = AsPath(base);
  if (!CloseHandle(device->handle)) RecordOsError("CloseHandle", device->path.c_str());
  CloseHandle(device->event);
  delete device;
}

constexpr DeviceMethods kPathMethods{NoLineState, NoSetLineState, NoRts, NoQueueSizes,
                                     GetTimeouts, SetTimeouts,    Purge, Read,
                                     Write,       ReadAvailable,  Drain, Close};

}  // namespace

Device* OpenPathDevice(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    RecordOsErrorCode("CreateFileA", path, ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  HANDLE handle =
      CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    RecordOsError("CreateFileA", path);
    return nullptr;
  }
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) {
    RecordOsError("CreateEventA", path);
    CloseHandle(handle);
    return nullptr;
  }
  auto* device = new PathDevice;
  device->methods = &kPathMethods;
  device->handle = handle;
  device->event = event;
  device->path = path;
  return device;
}

}  // namespace kestrune::platform

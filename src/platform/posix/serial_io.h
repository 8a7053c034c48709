#pragma once
// Reads and writes on a non-blocking serial descriptor, bounded the way the
// Win32 comm time-outs bound ReadFile and WriteFile.
#include <cstddef>

#include "platform/serial_device.h"

namespace kestrune::platform {

// Bytes read (0 when the time-outs ran out first), or -1 when the line failed
// or hung up before anything came.
long ReadPort(int fd, void* buffer, size_t length, const SerialTimeouts& timeouts);

// Bytes written (fewer than length when the write time-out ran out), or -1
// when the line failed.
long WritePort(int fd, const void* data, size_t length, const SerialTimeouts& timeouts);

}  // namespace kestrune::platform

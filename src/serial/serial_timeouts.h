#pragma once
#include "platform/device.h"

namespace kestrune::serial {

// A one-byte scale read gives up after 200 + 100 ms; a printer read is short
// because the status reply is one byte that comes at once or not at all.
constexpr platform::SerialTimeouts kScaleTimeouts{600, 200, 100, 500, 2000};
constexpr platform::SerialTimeouts kPrinterTimeouts{80, 50, 100, 500, 2000};

constexpr uint32_t kQueueSize = 4096;

}  // namespace kestrune::serial

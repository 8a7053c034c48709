#pragma once
#include "platform/device.h"

namespace kestrune::serial {

// A printer read is short because the status reply is one byte that comes at
// once or not at all.
constexpr platform::SerialTimeouts kPrinterTimeouts{80, 50, 100, 500, 2000};

constexpr uint32_t kQueueSize = 4096;

}  // namespace kestrune::serial

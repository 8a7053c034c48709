#pragma once
// The comm time-outs of a read or write worked out as waits, for the backends
// that wait themselves (poll() on POSIX, overlapped I/O on Windows). Pure.
#include <cstddef>
#include <cstdint>

#include "platform/device.h"

namespace kestrune::platform {

// Where a read stands: bytes asked for and got, when it started and when the
// last byte came (all in milliseconds of one monotonic clock).
struct ReadProgress {
  size_t wanted = 0;
  size_t got = 0;
  uint64_t startMs = 0;
  uint64_t lastByteMs = 0;
};

// How long a read may still wait for more input: -1 without limit, 0 when it
// must return what it has. The total limit is multiplier * wanted + constant
// from the start; the interval limit runs from the last byte once one came.
int ReadWaitMs(const SerialTimeouts& timeouts, const ReadProgress& progress, uint64_t nowMs);

// How long a write may still wait for room: -1 without limit, else what is
// left of multiplier * length + constant since the start.
int WriteWaitMs(const SerialTimeouts& timeouts, size_t length, uint64_t startMs, uint64_t nowMs);

}  // namespace kestrune::platform

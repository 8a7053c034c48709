#include "platform/serial_timeouts.h"

#include <algorithm>
#include <climits>

namespace kestrune::platform {
namespace {

// What is left of a limit of `span` ms begun at `since`, clamped to an int.
int Remaining(uint64_t since, uint64_t span, uint64_t nowMs) {
  uint64_t end = since + span;
  if (nowMs >= end) return 0;
  return static_cast<int>(std::min<uint64_t>(end - nowMs, INT_MAX));
}

int Earlier(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace

int ReadWaitMs(const SerialTimeouts& timeouts, const ReadProgress& progress, uint64_t nowMs) {
  if (progress.got >= progress.wanted) return 0;
  uint64_t total = static_cast<uint64_t>(timeouts.readTotalMultiplier) * progress.wanted +
                   timeouts.readTotalConstant;
  int wait = total > 0 ? Remaining(progress.startMs, total, nowMs) : -1;
  if (timeouts.readInterval > 0 && progress.got > 0) {
    wait = Earlier(wait, Remaining(progress.lastByteMs, timeouts.readInterval, nowMs));
  }
  return wait;
}

int WriteWaitMs(const SerialTimeouts& timeouts, size_t length, uint64_t startMs, uint64_t nowMs) {
  uint64_t total =
      static_cast<uint64_t>(timeouts.writeTotalMultiplier) * length + timeouts.writeTotalConstant;
  return total > 0 ? Remaining(startMs, total, nowMs) : -1;
}

}  // namespace kestrune::platform

// Which clock is in force: the system's, unless a test has installed its own.
#include <atomic>

#include "platform/time.h"

namespace kestrune::platform {
namespace {

constinit std::atomic<const TimeOps*> gTime{nullptr};

}  // namespace

const TimeOps& Time() {
  const TimeOps* ops = gTime.load(std::memory_order_acquire);
  return ops != nullptr ? *ops : SystemTime();
}

const TimeOps* SetTimeOps(const TimeOps* ops) {
  const TimeOps* previous = gTime.exchange(ops, std::memory_order_acq_rel);
  return previous != nullptr ? previous : &SystemTime();
}

}  // namespace kestrune::platform

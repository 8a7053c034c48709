// Which table of operations is in force: the system's, unless a test has
// installed its own.
#include <atomic>

#include "platform/serial_device.h"
#include "platform/time.h"

namespace kestrune::platform {
namespace {

template <class Ops>
class InstalledOps {
 public:
  const Ops& get(const Ops& system) const {
    const Ops* ops = installed_.load(std::memory_order_acquire);
    return ops ? *ops : system;
  }
  const Ops* set(const Ops* ops, const Ops& system) {
    const Ops* previous = installed_.exchange(ops, std::memory_order_acq_rel);
    return previous ? previous : &system;
  }

 private:
  std::atomic<const Ops*> installed_{nullptr};
};

InstalledOps<SerialOps> gSerial;
InstalledOps<TimeOps> gTime;

}  // namespace

const SerialOps& Serial() {
  return gSerial.get(SystemSerial());
}
const SerialOps* SetSerialOps(const SerialOps* ops) {
  return gSerial.set(ops, SystemSerial());
}

const TimeOps& Time() {
  return gTime.get(SystemTime());
}
const TimeOps* SetTimeOps(const TimeOps* ops) {
  return gTime.set(ops, SystemTime());
}

}  // namespace kestrune::platform

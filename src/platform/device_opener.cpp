// Which opener serial ports go through: the system's, unless a test installed
// its own. Constant-initialised, so it holds from the first load to the last
// unload.
#include <atomic>

#include "platform/device.h"

namespace kestrune::platform {
namespace {

constinit std::atomic<SerialOpener> gOpener{nullptr};

}  // namespace

Device* OpenSerialDevice(unsigned portNumber) {
  SerialOpener opener = gOpener.load(std::memory_order_acquire);
  return opener != nullptr ? opener(portNumber) : OpenSystemSerialDevice(portNumber);
}

SerialOpener SetSerialOpener(SerialOpener opener) {
  return gOpener.exchange(opener, std::memory_order_acq_rel);
}

}  // namespace kestrune::platform

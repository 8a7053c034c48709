#include "serial/serial_line.h"

#include "platform/hot_path.h"

namespace kestrune::serial {

static_assert(SerialLine::kInputSize <= 255, "buffer positions are 8-bit");

bool SerialLine::open(const LineRequest& request, const platform::SerialTimeouts& timeouts) {
  if (isOpen()) return true;
  device_ = OpenSerialLine(request, timeouts).release();
  return isOpen();
}

bool SerialLine::isOpen() const {
  return device_ != nullptr;
}

void SerialLine::close() {
  platform::DeviceCloser()(device_);
  device_ = nullptr;
  unsent_ = false;
  clearInput();
}

bool SerialLine::write(const void* data, std::size_t length) {
  const char* rest = static_cast<const char*>(data);
  for (int attempt = 0; attempt < 5 && length > 0 && isOpen(); ++attempt) {
    unsent_ = true;
    long written = device_->methods->write(device_, rest, length);
    if (written < 0) {
      close();
      return false;
    }
    rest += written;
    length -= static_cast<std::size_t>(written);
  }
  return length == 0;
}

// Clearing the output queue would drop a command still on its way (on a
// pseudo-terminal even one already handed to the far end), so the output is
// drained instead; only when that fails is it cleared with the input.
KESTRUNE_HOT_PATH void SerialLine::purge() {
  clearInput();
  if (!isOpen()) return;
  const platform::DeviceMethods& line = *device_->methods;
  bool drained = !unsent_ || line.drain(device_);
  unsent_ = false;
  line.purge(device_,
             drained ? platform::kPurgeRxAbort | platform::kPurgeRxClear : platform::kPurgeAll);
}

KESTRUNE_HOT_PATH int SerialLine::refill(char* byte) {
  if (!isOpen()) return 0;
  long got = device_->methods->readAvailable(device_, input_, sizeof input_);
  if (got < 0) {
    close();
    return -1;
  }
  if (got == 0) return 0;
  inputAt_ = 1;
  inputEnd_ = static_cast<uint8_t>(got);
  *byte = input_[0];
  return 1;
}

}  // namespace kestrune::serial

#include "serial/serial_line.h"

namespace kestrune::serial {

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
}

bool SerialLine::write(const void* data, std::size_t length) {
  const char* rest = static_cast<const char*>(data);
  for (int attempt = 0; attempt < 5 && length > 0 && isOpen(); ++attempt) {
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

void SerialLine::purge() {
  if (isOpen()) device_->methods->purge(device_, platform::kPurgeAll);
}

int SerialLine::readByte(char* byte) {
  if (!isOpen()) return 0;
  long got = device_->methods->read(device_, byte, 1);
  if (got < 0) {
    close();
    return -1;
  }
  return got == 1 ? 1 : 0;
}

}  // namespace kestrune::serial

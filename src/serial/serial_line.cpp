#include "serial/serial_line.h"

namespace kestrune::serial {

bool SerialLine::open(const LineRequest& request, const platform::SerialTimeouts& timeouts) {
  if (isOpen()) return true;
  handle_ = OpenSerialLine(request, timeouts);
  return isOpen();
}

bool SerialLine::isOpen() const {
  return handle_ != platform::kInvalidSerial;
}

void SerialLine::close() {
  if (isOpen()) platform::Serial().close(handle_);
  handle_ = platform::kInvalidSerial;
}

bool SerialLine::write(const void* data, std::size_t length) {
  const char* rest = static_cast<const char*>(data);
  for (int attempt = 0; attempt < 5 && length > 0 && isOpen(); ++attempt) {
    long written = platform::Serial().write(handle_, rest, length);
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
  if (isOpen()) platform::Serial().purge(handle_, platform::kPurgeAll);
}

int SerialLine::readByte(char* byte) {
  if (!isOpen()) return 0;
  long got = platform::Serial().read(handle_, byte, 1);
  if (got < 0) {
    close();
    return -1;
  }
  return got == 1 ? 1 : 0;
}

}  // namespace kestrune::serial

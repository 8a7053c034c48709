#pragma once
// One serial line as both devices of the terminal use it: opened by port
// number with its line settings, written with retries, purged, read a byte at
// a time. A device that fails (an unplugged adapter: an I/O error, not a
// time-out) is closed at once, so that the next open starts afresh instead of
// reusing a dead device. Not thread-safe: the owner's lock guards it.
#include <cstddef>
#include <cstdint>

#include "platform/device.h"
#include "serial/serial_setup.h"

namespace kestrune::serial {

class SerialLine {
 public:
  // Constant-initialised and trivially destructible, so a line can live at
  // namespace scope without a place in load and unload order.
  constexpr SerialLine() = default;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // True when the line is open afterwards; an open line is left as it is.
  bool open(const LineRequest& request, const platform::SerialTimeouts& timeouts);
  bool isOpen() const;
  void close();

  // Up to five platform writes; a write cut short by its time-out is
  // continued, not repeated, so the device never sees a piece of it twice. True
  // when every byte went out.
  bool write(const void* data, std::size_t length);
  // Lets what was written go out on the line, then drops all pending input,
  // the line's buffer included: a command written just before (a RESUME)
  // still reaches the device. Output that cannot be let out (a failing
  // device) is dropped with the input.
  void purge();
  // 1 when a byte came, 0 on time-out or a closed line, -1 when the device
  // failed (the line is closed then). Bytes come from the line's buffer; an
  // empty buffer takes what has arrived, waiting for the first byte as long as
  // a one-byte read would, so the time-outs are those of one-byte reads.
  int readByte(char* byte) {
    if (inputAt_ == inputEnd_) return refill(byte);
    *byte = input_[inputAt_++];
    return 1;
  }

  // One line after as many dropped bytes (the scale reader's worst case).
  static constexpr std::size_t kInputSize = 64;

 private:
  void clearInput() { inputAt_ = inputEnd_ = 0; }
  // Takes what has come into the empty buffer and hands out its first byte.
  int refill(char* byte);

  platform::Device* device_ = nullptr;  // owned; closed by close()
  bool unsent_ = false;                 // written since the last drain
  char input_[kInputSize] = {};
  uint8_t inputAt_ = 0;   // next byte to hand out
  uint8_t inputEnd_ = 0;  // end of what came
};

}  // namespace kestrune::serial

#include "scale/tare_reply.h"

#include "platform/time.h"
#include "scale/scale_port.h"

namespace kestrune::scale {

const char* ReadTareFrame(unsigned waitBetweenReadsMs) {
  for (int reads = 0; reads < 42; ++reads) {
    if (reads > 0 && waitBetweenReadsMs > 0) platform::SleepMs(waitBetweenReadsMs);
    const char* line = ReadSerialLineData(ScaleReader::Standard);
    if (HasNoDataMark(line)) return nullptr;
    if (line[0] == 'W') return line;
  }
  return nullptr;
}

}  // namespace kestrune::scale

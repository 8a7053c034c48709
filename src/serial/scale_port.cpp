#include "serial/scale_port.h"

#include <cstring>

#include "platform/serial_device.h"
#include "serial/serial_setup.h"
#include "serial/serial_timeouts.h"

namespace kestrune::serial {
namespace {

platform::SerialHandle gHandle = platform::kInvalidSerial;
bool gConfirmed = false;
char gLine[kLineBufferSize] = {};
char gKg1TareStatus = '0';

constexpr char kStandardPreset[] = "WGT:000.000P00.000\r\n";
constexpr char kStandardBroken[] = "WGT:999.999P99.999\r\n";
constexpr char kSFrameTail[] = "@0+\r000.000\r\n";

// An unplugged adapter must not leave a dead handle that every later call
// reuses: close it, so that the next scale operation opens and probes again.
void DropFailedDevice() {
  CloseScalePort();
}

// One byte, or false on time-out or device failure.
bool ReadByte(char* byte) {
  if (gHandle == platform::kInvalidSerial) return false;
  long got = platform::Serial().read(gHandle, byte, 1);
  if (got < 0) DropFailedDevice();
  return got == 1;
}

void WritePattern(ScaleReader reader, const char* standard, char tareStatus) {
  std::memset(gLine, 0, sizeof gLine);
  if (reader == ScaleReader::Standard) {
    std::memcpy(gLine, standard, std::strlen(standard));
  } else {
    gLine[0] = 'S';
    gLine[1] = tareStatus;
    std::memcpy(gLine + 2, kSFrameTail, sizeof kSFrameTail - 1);
  }
}

bool IsStartCharacter(ScaleReader reader, char c) {
  return reader == ScaleReader::Standard ? (c == 'W' || c == 'R') : c == 'S';
}

const char* NoData() {
  gLine[kNoDataMark] = 'N';
  return gLine;
}

}  // namespace

int OpenSerialPort(int portNumber, uint32_t baudRate) {
  if (gHandle != platform::kInvalidSerial) return 1;
  gHandle = OpenSerialLine({portNumber, baudRate, 0, 8, 1, 0}, kScaleTimeouts);
  return gHandle != platform::kInvalidSerial ? 1 : 0;
}

void CloseScalePort() {
  if (gHandle != platform::kInvalidSerial) platform::Serial().close(gHandle);
  gHandle = platform::kInvalidSerial;
  gConfirmed = false;
}

bool ScalePortOpen() {
  return gHandle != platform::kInvalidSerial;
}
bool ScaleConfirmed() {
  return gConfirmed;
}
void SetScaleConfirmed(bool confirmed) {
  gConfirmed = confirmed;
}

// A write cut short by its time-out is continued, not repeated, so the board
// never sees part of a command twice.
void WriteSerialData(const void* data, std::size_t length) {
  const char* rest = static_cast<const char*>(data);
  for (int attempt = 0; attempt < 5 && length > 0 && gHandle != platform::kInvalidSerial;
       ++attempt) {
    long written = platform::Serial().write(gHandle, rest, length);
    if (written < 0) {
      DropFailedDevice();
      return;
    }
    rest += written;
    length -= static_cast<std::size_t>(written);
  }
}

void WriteSerialText(const char* text) {
  WriteSerialData(text, std::strlen(text));
}

void PurgeScalePort() {
  if (gHandle != platform::kInvalidSerial) platform::Serial().purge(gHandle, platform::kPurgeAll);
}

const char* ReadSerialLineData(ScaleReader reader) {
  WritePattern(reader, kStandardPreset, gKg1TareStatus);
  char byte = 0;
  for (int dropped = 0;;) {
    if (!ReadByte(&byte)) return NoData();
    if (IsStartCharacter(reader, byte)) break;
    if (++dropped == 32) return NoData();
  }
  gLine[0] = byte;
  for (std::size_t pos = 1; pos < kNoDataMark + 1; ++pos) {
    if (!ReadByte(&byte)) {
      WritePattern(reader, kStandardBroken, '0');
      return NoData();
    }
    gLine[pos] = byte;
    if (byte == '\n') break;
  }
  return gLine;
}

bool HasNoDataMark(const char* line) {
  return line[kNoDataMark] == 'N';
}

char Kg1TareStatus() {
  return gKg1TareStatus;
}
void SetKg1TareStatus(char status) {
  gKg1TareStatus = status;
}

void ResetScalePortState() {
  gConfirmed = false;
  std::memset(gLine, 0, sizeof gLine);
  gKg1TareStatus = '0';
}

}  // namespace kestrune::serial

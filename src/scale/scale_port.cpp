#include "scale/scale_port.h"

#include <cstring>

#include "platform/hot_path.h"
#include "serial/serial_line.h"
#include "serial/serial_timeouts.h"

namespace kestrune::scale {
namespace {

constinit serial::SerialLine gLine GUARDED_BY(CSScale);
bool gConfirmed GUARDED_BY(CSScale) = false;
char gBuffer[kLineBufferSize] GUARDED_BY(CSScale) = {};
char gKg1TareStatus GUARDED_BY(CSScale) = '0';

// Both 20 characters, so that writing one is a copy of known size.
using StandardPattern = char[21];
constexpr StandardPattern kStandardPreset = "WGT:000.000P00.000\r\n";
constexpr StandardPattern kStandardBroken = "WGT:999.999P99.999\r\n";
constexpr char kSFrameTail[] = "@0+\r000.000\r\n";

// One byte, or false on time-out or device failure. A failed device is closed
// by the line, and the board must answer again before it counts as confirmed.
KESTRUNE_HOT_PATH bool ReadByte(char* byte) REQUIRES(CSScale) {
  int got = gLine.readByte(byte);
  if (got < 0) gConfirmed = false;
  return got == 1;
}

KESTRUNE_HOT_PATH void WritePattern(ScaleReader reader, const StandardPattern& standard,
                                    char tareStatus) REQUIRES(CSScale) {
  std::memset(gBuffer, 0, sizeof gBuffer);
  if (reader == ScaleReader::Standard) {
    std::memcpy(gBuffer, standard, sizeof standard - 1);
  } else {
    gBuffer[0] = 'S';
    gBuffer[1] = tareStatus;
    std::memcpy(gBuffer + 2, kSFrameTail, sizeof kSFrameTail - 1);
  }
}

bool IsStartCharacter(ScaleReader reader, char c) {
  return reader == ScaleReader::Standard ? (c == 'W' || c == 'R') : c == 'S';
}

const char* NoData() REQUIRES(CSScale) {
  gBuffer[kNoDataMark] = 'N';
  return gBuffer;
}

}  // namespace

uint32_t ScaleBaudRate(const std::string& text) {
  if (text == "19200") return 19200;
  if (text == "38400") return 38400;
  if (text == "115200") return 115200;
  return 9600;
}

int OpenSerialPort(int portNumber, uint32_t baudRate) {
  return gLine.open({portNumber, baudRate, 0, 8, 1, 0}, serial::kScaleTimeouts) ? 1 : 0;
}

void CloseScalePort() {
  gLine.close();
  gConfirmed = false;
}

bool ScalePortOpen() {
  return gLine.isOpen();
}
KESTRUNE_HOT_PATH bool ScaleConfirmed() {
  return gConfirmed;
}
void SetScaleConfirmed(bool confirmed) {
  gConfirmed = confirmed;
}

void WriteSerialData(const void* data, std::size_t length) {
  if (!gLine.write(data, length) && !gLine.isOpen()) gConfirmed = false;
}

void WriteSerialText(const char* text) {
  WriteSerialData(text, std::strlen(text));
}

KESTRUNE_HOT_PATH void PurgeScalePort() {
  gLine.purge();
}

KESTRUNE_HOT_PATH const char* ReadSerialLineData(ScaleReader reader) {
  WritePattern(reader, kStandardPreset, gKg1TareStatus);
  char byte = 0;
  for (int dropped = 0;;) {
    if (!ReadByte(&byte)) return NoData();
    if (IsStartCharacter(reader, byte)) break;
    if (++dropped == 32) return NoData();
  }
  gBuffer[0] = byte;
  for (std::size_t pos = 1; pos < kNoDataMark + 1; ++pos) {
    if (!ReadByte(&byte)) {
      WritePattern(reader, kStandardBroken, '0');
      return NoData();
    }
    gBuffer[pos] = byte;
    if (byte == '\n') break;
  }
  return gBuffer;
}

char Kg1TareStatus() {
  return gKg1TareStatus;
}
void SetKg1TareStatus(char status) {
  gKg1TareStatus = status;
}

void ResetScalePortState() {
  gConfirmed = false;
  std::memset(gBuffer, 0, sizeof gBuffer);
  gKg1TareStatus = '0';
}

}  // namespace kestrune::scale

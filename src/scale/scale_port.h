#pragma once
// The scale port: the serial line to the AD board, whether a board has
// answered on it, and the reader of the board's text lines. Every function
// here runs under CSScale.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/thread_safety.h"
#include "scale/scale_lock.h"

namespace kestrune::scale {

// --- The line to the board ------------------------------------------------

// "9600", "19200", "38400" or "115200"; any other text gives 9600.
uint32_t ScaleBaudRate(const std::string& text);

// Opens the scale line (8N1, no flow control) unless it is open already. 1 or 0.
int OpenSerialPort(int portNumber, uint32_t baudRate) REQUIRES(CSScale);
void CloseScalePort() REQUIRES(CSScale);
bool ScalePortOpen() REQUIRES(CSScale);

// Set only after a board has answered on the open port; cleared when the port
// closes, also when the device fails.
bool ScaleConfirmed() REQUIRES(CSScale);
void SetScaleConfirmed(bool confirmed) REQUIRES(CSScale);

// Up to five attempts; failures are not reported.
void WriteSerialData(const void* data, std::size_t length) REQUIRES(CSScale);
void WriteSerialText(const char* text) REQUIRES(CSScale);
// Lets what was written reach the board, then drops everything pending from
// it, so that the next line is a fresh one and a command just written (the
// RESUME that ends an exchange) is not lost.
void PurgeScalePort() REQUIRES(CSScale);

// --- The board line reader ------------------------------------------------

enum class ScaleReader {
  Standard,  // "W" frames and "R" replies
  SFrames,   // "S" frames of the KG1 board
};

constexpr std::size_t kLineBufferSize = 33;
constexpr std::size_t kNoDataMark = 31;  // holds 'N' when no complete line came

// Reads one line into the line buffer and returns it (valid until the next
// read). When no complete line comes, the buffer holds the reader's preset
// weight frame (zero weight), or its broken-line pattern (all nines) when the
// line stopped midway, and the no-data mark.
const char* ReadSerialLineData(ScaleReader reader) REQUIRES(CSScale);
inline bool HasNoDataMark(const char* line) {
  return line[kNoDataMark] == 'N';
}

// The KG1 tare-status byte ("0" or "T"): the last S frame's tare flag, which
// the S-frame preset carries so that a silent board keeps its tare state.
char Kg1TareStatus() REQUIRES(CSScale);
void SetKg1TareStatus(char status) REQUIRES(CSScale);

// Back to the start values (the handle stays as it is: it is not closed at detach).
void ResetScalePortState() REQUIRES(CSScale);

}  // namespace kestrune::scale

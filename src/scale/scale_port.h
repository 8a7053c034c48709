#pragma once
// The scale port: its handle, the confirmed flag, and the line reader. Every
// function here runs under CSScale.
#include <cstddef>
#include <cstdint>

namespace kestrune::scale {

enum class ScaleReader {
  Standard,  // "W" frames and "R" replies
  SFrames,   // "S" frames of the KG1 board
};

constexpr std::size_t kLineBufferSize = 33;
constexpr std::size_t kNoDataMark = 31;  // holds 'N' when no complete line came

// Opens the scale line (8N1, no flow control) unless it is open already. 1 or 0.
int OpenSerialPort(int portNumber, uint32_t baudRate);
void CloseScalePort();
bool ScalePortOpen();

// Set only after a board has answered on the open port; cleared when the port
// closes, also when the device fails.
bool ScaleConfirmed();
void SetScaleConfirmed(bool confirmed);

// Up to five attempts; failures are not reported.
void WriteSerialData(const void* data, std::size_t length);
void WriteSerialText(const char* text);
// Drops everything pending in both directions.
void PurgeScalePort();

// Reads one line into the line buffer and returns it (valid until the next read).
const char* ReadSerialLineData(ScaleReader reader);
bool HasNoDataMark(const char* line);

// Tare-status byte ("0" or "T") that the S-frame preset carries.
char Kg1TareStatus();
void SetKg1TareStatus(char status);

// Back to the start values (the handle stays as it is: it is not closed at detach).
void ResetScalePortState();

}  // namespace kestrune::scale

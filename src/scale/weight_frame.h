#pragma once
// The 16-character WeightFrame handed to the application: status digit, 7-character
// weight, "P", 7-character tare; no terminating zero.
#include <cstddef>

namespace kestrune::scale {

constexpr std::size_t kWeightFrameSize = 16;
constexpr std::size_t kWeightOffset = 1;
constexpr std::size_t kTareOffset = 9;
constexpr std::size_t kTextLength = 7;

// From a "W" line: status at 4, weight at 5..10, tare at 12..17; each text gets a trailing "0".
void BuildFromStandardLine(const char* line, char* frame);

// From an "S" line of the KG1 board; the status digit is composed from its flags.
void BuildFromSLine(const char* line, char* frame);
char SFrameStatusDigit(const char* line);

// A stable reading (status "1", "3", "5" or "7") is worth logging when it changes.
inline bool IsStableStatus(char status) {
  return status == '1' || status == '3' || status == '5' || status == '7';
}

// The last frame that read_standard reported in range on a standard model:
// a reading is logged only when it differs. Stores `frame` as the last one and
// tells whether it differed.
bool ReplaceLastReportedFrame(const char* frame);
// Forgets it, as at process attach.
void ResetLastReportedFrame();

// Copies the tare that a "W" line reports into a 6-byte tare buffer: a tare
// text with a leading space fills five bytes and leaves the sixth alone.
void CopyTareFromLine(const char* line, char* tare);

}  // namespace kestrune::scale

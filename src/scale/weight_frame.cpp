#include "scale/weight_frame.h"

#include <cstring>

#include "platform/hot_path.h"

namespace kestrune::scale {
namespace {

char gLastReported[kWeightFrameSize] = {};

}  // namespace

KESTRUNE_HOT_PATH void BuildFromStandardLine(const char* line, char* frame) {
  frame[0] = line[4];
  std::memcpy(frame + kWeightOffset, line + 5, 6);
  frame[7] = '0';
  frame[8] = 'P';
  std::memcpy(frame + kTareOffset, line + 12, 6);
  frame[15] = '0';
}

char SFrameStatusDigit(const char* line) {
  bool stable = line[2] == '@';
  bool atZero = stable && line[7] == '0' && line[8] == '0' && line[10] == '0' && line[11] == '0' &&
                line[12] == '0';
  bool tare = line[1] == 'T';
  return static_cast<char>('0' + (stable ? 1 : 0) + (atZero ? 2 : 0) + (tare ? 4 : 0));
}

void BuildFromSLine(const char* line, char* frame) {
  frame[0] = SFrameStatusDigit(line);
  frame[1] = line[4] == '-' ? '-' : line[6];
  std::memcpy(frame + 2, line + 7, 6);
  frame[8] = 'P';
  std::memcpy(frame + kTareOffset, "00.0000", kTextLength);
}

KESTRUNE_HOT_PATH bool ReplaceLastReportedFrame(const char* frame) {
  bool changed = std::memcmp(frame, gLastReported, kWeightFrameSize) != 0;
  std::memcpy(gLastReported, frame, kWeightFrameSize);
  return changed;
}

void ResetLastReportedFrame() {
  std::memset(gLastReported, 0, sizeof gLastReported);
}

void CopyTareFromLine(const char* line, char* tare) {
  if (line[12] == ' ')
    std::memcpy(tare, line + 13, 5);
  else
    std::memcpy(tare, line + 12, 6);
}

}  // namespace kestrune::scale

// The weight-frame checks on any line, against a second statement of the
// same rules in regular expressions: a line is a whole "W" or "S" frame
// exactly when the expressions say so. The line is what the reader would
// store (up to its first line feed, or 32 bytes without one) over the reader's
// preset, so that the preset's tail behind a short line is in the buffer as
// it is in the library. An accepted frame builds a WeightFrame from its own
// bytes only.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

#include "fuzz_check.h"
#include "scale/frame_check.h"
#include "scale/scale_port.h"
#include "scale/weight_frame.h"

namespace {

using namespace kestrune;
using fuzz::Expect;

// A weight text: two integer places, a point, three digits; or "--O" and three printable.
const char kWeight[] = "(?:[0-9]{2}|[ -][0-9])\\.[0-9]{3}|--O[ -~]{3}";

const std::regex& StandardLine() {
  static const std::regex line(std::string("W[^\\n]{3}[0-9](?:") + kWeight + ")P[^\\n]{6}\\r\\n");
  return line;
}

bool IsTare(const std::string& tare) {
  static const std::regex weight(kWeight);
  static const std::regex preset(" *-?[0-9.]*");
  if (std::regex_match(tare, weight)) return true;
  return std::regex_match(tare, preset) && std::count(tare.begin(), tare.end(), '.') == 1 &&
         std::any_of(tare.begin(), tare.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool OracleStandard(const std::string& line) {
  return line.size() == scale::kStandardFrameLength && std::regex_match(line, StandardLine()) &&
         IsTare(line.substr(12, 6));
}

bool OracleS(const std::string& line) {
  static const std::regex s("S[ -~]{3}[+ -][^\\n](?:[0-9]{3}| [0-9]{2}|  [0-9])\\.[0-9]{3}\\r\\n");
  return line.size() == scale::kSFrameLength && std::regex_match(line, s);
}

// The reader's buffer after it stored `line` over `preset`.
std::string Buffer(const std::string& line, const char* preset) {
  std::string buffer(scale::kLineBufferSize, '\0');
  std::memcpy(buffer.data(), preset, std::strlen(preset));
  std::memcpy(buffer.data(), line.data(), line.size());
  buffer[scale::kNoDataMark + 1] = '\0';
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 32));
  const std::size_t feed = line.find('\n');
  if (feed != std::string::npos) line.resize(feed + 1);
  // The reader hands out no line for these: no byte came, or the line broke
  // off (it marks no data, and the checks are not asked).
  if (line.empty() || (feed == std::string::npos && line.size() < 32)) return 0;

  const std::string standard = Buffer(line, "WGT:000.000P00.000\r\n");
  const bool wholeStandard = scale::IsWholeStandardFrame(standard.data());
  Expect(wholeStandard == OracleStandard(line), "a W frame is whole exactly by the rules");
  if (wholeStandard) {
    char frame[scale::kWeightFrameSize];
    scale::BuildFromStandardLine(standard.data(), frame);
    Expect(std::memcmp(frame + 1, line.data() + 5, 6) == 0 &&
               std::memcmp(frame + 9, line.data() + 12, 6) == 0 && frame[0] == line[4],
           "the WeightFrame holds the line's own weight, tare and status");
  }

  const std::string sFrame = Buffer(line, "S0@0+\r000.000\r\n");
  const bool wholeS = scale::IsWholeSFrame(sFrame.data());
  Expect(wholeS == OracleS(line), "an S frame is whole exactly by the rules");
  if (wholeS) {
    char frame[scale::kWeightFrameSize];
    scale::BuildFromSLine(sFrame.data(), frame);
    Expect(std::memcmp(frame + 2, line.data() + 7, 6) == 0, "the WeightFrame holds the S weight");
  }
  return 0;
}

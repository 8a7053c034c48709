#pragma once
// Command lines of the AD board and the helpers every exchange shares.
#include <cstring>

#include "config/log.h"

namespace kestrune::scale {

constexpr char kPause[] = "PAUSE\r\n";
constexpr char kResume[] = "RESUME\r\n";
constexpr char kZero[] = "ZERO\r\n";
constexpr char kCalz[] = "CALZ\r\n";
constexpr char kTare[] = "TARE\r\n";
constexpr char kOpenDrawer[] = "OPEN\r\n";
constexpr char kPresetTarePrefix[] = "\r\nYTARE";

inline bool IsAcknowledgement(const char* line) {
  return std::memcmp(line, "RET:OK\r\n", 8) == 0;
}

inline void ScaleLog(const char* message) {
  config::WriteLog(config::LOG_SCALE_STAMPED, message);
}

}  // namespace kestrune::scale

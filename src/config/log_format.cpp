#include "config/log_format.h"

#include <cstdio>

namespace kestrune::config {

std::string LogFileName(std::string_view setting, const platform::LocalTime& when) {
  constexpr std::size_t kDropped = 4;
  std::string name(setting.size() >= kDropped ? setting.substr(0, setting.size() - kDropped)
                                              : std::string_view());
  char month[32];
  std::snprintf(month, sizeof month, "%d-%02d", when.year, when.month);
  return name + month + ".txt";
}

std::string LogStamp(const platform::LocalTime& when) {
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d %02d:%02d:%02d:  ", when.year, when.month,
                when.day, when.hour, when.minute, when.second);
  return stamp;
}

std::string WithCrLf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace kestrune::config

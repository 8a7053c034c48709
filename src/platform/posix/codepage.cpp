#include "platform/codepage.h"

namespace kestrune::platform {

std::string Utf8ToNarrow(const std::string& utf8) {
  return utf8;
}
std::string NarrowToUtf8(const std::string& narrow) {
  return narrow;
}

}  // namespace kestrune::platform

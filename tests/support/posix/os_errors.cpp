#include "support/os_errors.h"

#include <cerrno>

namespace kestrune::test {

int MissingDeviceError() {
  return ENOENT;
}
const char* OpenCallName() {
  return "open";
}
const char* MissingDevicePath() {
  return "/dev/usb/kestrune-missing-lp9";
}

}  // namespace kestrune::test

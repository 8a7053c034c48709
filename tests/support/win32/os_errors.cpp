#include "support/os_errors.h"

#include <windows.h>

namespace kestrune::test {

int MissingDeviceError() {
  return ERROR_FILE_NOT_FOUND;
}
const char* OpenCallName() {
  return "CreateFileA";
}
const char* MissingDevicePath() {
  return "C:\\kestrune-missing-printer.dev";
}

}  // namespace kestrune::test

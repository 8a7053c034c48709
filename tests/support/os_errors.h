#pragma once
// What the operating system says when a device does not exist, for tests
// that check the error a failed open leaves behind.

namespace kestrune::test {

int MissingDeviceError();    // ENOENT, ERROR_FILE_NOT_FOUND
const char* OpenCallName();  // "open", "CreateFileA"
// A device path that names nothing.
const char* MissingDevicePath();

}  // namespace kestrune::test

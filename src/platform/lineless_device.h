#pragma once
// The serial-line methods of a device that has no line (a USB printer node):
// each answers false, so line setup on it fails instead of pretending.
#include <cstdint>

#include "platform/device.h"

namespace kestrune::platform {

inline bool NoLineState(Device*, LineState*) {
  return false;
}
inline bool NoSetLineState(Device*, const LineState*) {
  return false;
}
inline bool NoRts(Device*) {
  return false;
}
inline bool NoQueueSizes(Device*, uint32_t, uint32_t) {
  return false;
}

}  // namespace kestrune::platform

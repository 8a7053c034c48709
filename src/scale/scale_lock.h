#pragma once
#include "platform/lock.h"

namespace kestrune::scale {

// Guards the scale port, its open and confirmed state, the line buffer and
// every exchange with the board. Never held together with a printer lock.
extern platform::RecursiveLock CSScale;

}  // namespace kestrune::scale

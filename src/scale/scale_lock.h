#pragma once
#include "config/log_locks.h"
#include "platform/lock.h"
#include "platform/thread_safety.h"

namespace kestrune::scale {

// Guards the scale port, its open and confirmed state, the line buffer and
// every exchange with the board. Never held together with a printer lock;
// its log's lock is taken inside it.
extern platform::RecursiveLock CSScale ACQUIRED_BEFORE(config::CSScaleLog);

}  // namespace kestrune::scale

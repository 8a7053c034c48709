#include "platform/lock.h"

#include <windows.h>

namespace kestrune::platform {

static_assert(sizeof(CRITICAL_SECTION) <= 32, "storage too small for CRITICAL_SECTION");

namespace {
CRITICAL_SECTION* Section(unsigned char* storage) {
  return reinterpret_cast<CRITICAL_SECTION*>(storage);
}
}  // namespace

RecursiveLock::RecursiveLock() {
  InitializeCriticalSection(Section(storage_));
}
RecursiveLock::~RecursiveLock() {
  DeleteCriticalSection(Section(storage_));
}
void RecursiveLock::lock() {
  EnterCriticalSection(Section(storage_));
}
void RecursiveLock::unlock() {
  LeaveCriticalSection(Section(storage_));
}

}  // namespace kestrune::platform

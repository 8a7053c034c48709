#include "platform/lock.h"

#include <windows.h>

namespace kestrune::platform {

static_assert(sizeof(SRWLOCK) == sizeof(void*));

namespace {
PSRWLOCK Srw(void** storage) {
  return reinterpret_cast<PSRWLOCK>(storage);
}
}  // namespace

void RecursiveLock::lock() {
  const DWORD self = GetCurrentThreadId();
  // Only the holder can find its own id here; any other thread sees 0 or
  // another id, whatever the timing.
  if (__atomic_load_n(&owner_, __ATOMIC_RELAXED) == self) {
    ++depth_;
    return;
  }
  AcquireSRWLockExclusive(Srw(&srw_));
  __atomic_store_n(&owner_, self, __ATOMIC_RELAXED);
  depth_ = 1;
}

void RecursiveLock::unlock() {
  if (--depth_ != 0) return;
  __atomic_store_n(&owner_, 0ul, __ATOMIC_RELAXED);
  ReleaseSRWLockExclusive(Srw(&srw_));
}

}  // namespace kestrune::platform

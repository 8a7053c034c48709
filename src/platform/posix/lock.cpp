#include "platform/lock.h"

namespace kestrune::platform {
namespace {

// A lock that is taken is usually free again within a moment: the library's
// locks guard a few fields for a few instructions (the rings' entries, the
// task queue). Trying for that moment before sleeping spares the waiting
// thread a trip into the kernel and its wake-up, which with several threads
// queueing receipt lines on a terminal's two cores cost many times the work
// the lock guards (eight threads then queued 0.45 x one thread's lines a
// second, 0.69 x with the tries; docs/performance.md). A lock held for long
// (a picture's decoding, a scale exchange) costs a waiter only these tries,
// some microseconds. The Windows build's slim reader/writer lock spins the
// same way before it waits.
constexpr int kTries = 100;
constexpr int kPausesPerTry = 8;

inline void Relax() {
#if defined(__i386__) || defined(__x86_64__)
  for (int i = 0; i < kPausesPerTry; ++i) __builtin_ia32_pause();
#endif
}

}  // namespace

void RecursiveLock::lock() {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (pthread_mutex_trylock(&mutex_) == 0) return;
    Relax();
  }
  pthread_mutex_lock(&mutex_);
}
void RecursiveLock::unlock() {
  pthread_mutex_unlock(&mutex_);
}

}  // namespace kestrune::platform

#include "platform/lock.h"

#include <atomic>
#include <cstring>

#include "platform/posix/fork_child.h"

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

constinit std::atomic<RecursiveLock*> gListed{nullptr};
// Held while a lock joins the list, and around fork() (HoldListsForFork).
constinit pthread_mutex_t gListing = PTHREAD_MUTEX_INITIALIZER;

}  // namespace

// Once per lock made to be reset in a forked child, before it is first held,
// so that such a lock is always listed while it is held.
void RecursiveLock::list() {
  pthread_mutex_lock(&gListing);
  if (__atomic_load_n(&listed_, __ATOMIC_ACQUIRE) == kUnlisted) {
    next_ = gListed.load(std::memory_order_acquire);
    gListed.store(this, std::memory_order_release);
    __atomic_store_n(&listed_, kListed, __ATOMIC_RELEASE);
  }
  pthread_mutex_unlock(&gListing);
}

void HoldLockListForFork() {
  pthread_mutex_lock(&gListing);
}

void ReleaseLockListAfterFork() {
  pthread_mutex_unlock(&gListing);
}

// In the child only this thread runs, and it holds none of the library's
// locks (fork() is called from outside the library): each is made anew.
void ResetLocksInForkedChild() {
  static const pthread_mutex_t kFresh = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
  for (RecursiveLock* lock = gListed.load(std::memory_order_acquire); lock != nullptr;
       lock = lock->next_)
    std::memcpy(static_cast<void*>(&lock->mutex_), &kFresh, sizeof kFresh);
}

void RecursiveLock::lock() {
  if (__atomic_load_n(&listed_, __ATOMIC_ACQUIRE) == kUnlisted) list();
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

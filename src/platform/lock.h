#pragma once
// Recursive, blocking lock of one process. Constant-initialised and trivially
// destructible on both platforms, so a lock at namespace scope works before the
// library's constructors run and after its destructors: load and unload order
// can never leave it uninitialised or destroyed. On Windows it is a slim
// reader/writer lock (SRWLOCK_INIT is all zero) with an owner and a depth; on
// POSIX a recursive pthread mutex.
#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace kestrune::platform {

class RecursiveLock {
 public:
  constexpr RecursiveLock() = default;
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void lock();
  void unlock();

 private:
#if defined(_WIN32)
  void* srw_ = nullptr;      // SRWLOCK
  unsigned long owner_ = 0;  // thread id of the holder; 0 is no thread's id
  unsigned long depth_ = 0;  // touched only by the holder
#else
  pthread_mutex_t mutex_ = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
#endif
};

// Holds a lock for a scope; release() gives it back early (several operations
// log only after they have let the device go).
class LockGuard {
 public:
  explicit LockGuard(RecursiveLock& lock) : lock_(lock) { lock_.lock(); }
  ~LockGuard() { release(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

  void release() {
    if (held_) lock_.unlock();
    held_ = false;
  }

 private:
  RecursiveLock& lock_;
  bool held_ = true;
};

}  // namespace kestrune::platform

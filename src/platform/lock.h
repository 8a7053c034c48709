#pragma once
// Recursive, blocking lock of one process: a critical section on Windows, a
// recursive pthread mutex on POSIX. The POSIX lock is constant-initialised, so a
// lock at namespace scope works before any constructor of the library has run
// (the Windows runtime runs constructors before the DLL entry point).
#if defined(_WIN32)
#include <cstdint>
#else
#include <pthread.h>
#endif

namespace kestrune::platform {

class RecursiveLock {
 public:
#if defined(_WIN32)
  RecursiveLock();
  ~RecursiveLock();
#else
  constexpr RecursiveLock() = default;
#endif
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void lock();
  void unlock();

 private:
#if defined(_WIN32)
  alignas(8) unsigned char storage_[32];  // CRITICAL_SECTION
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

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

#include "platform/thread_safety.h"

namespace kestrune::platform {

// Marks a lock that lives as long as the process (at namespace scope): the
// child of a fork() gets it free again (fork.h). Every lock of the library
// is made so; a lock that can go away before the process must not be.
struct ResetInForkedChild {};
inline constexpr ResetInForkedChild kResetInForkedChild{};

// A capability for Clang's thread-safety analysis (platform/thread_safety.h):
// what it guards says GUARDED_BY, what needs it held says REQUIRES.
class CAPABILITY("mutex") RecursiveLock {
 public:
  constexpr RecursiveLock() = default;
  constexpr explicit RecursiveLock(ResetInForkedChild)
#if !defined(_WIN32)
      : listed_(kUnlisted)
#endif
  {
  }
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void lock() ACQUIRE();
  void unlock() RELEASE();

 private:
#if defined(_WIN32)
  void* srw_ = nullptr;      // SRWLOCK
  unsigned long owner_ = 0;  // thread id of the holder; 0 is no thread's id
  unsigned long depth_ = 0;  // touched only by the holder
#else
  friend void ResetLocksInForkedChild();
  void list();

  pthread_mutex_t mutex_ = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
  // Every lock joins a list at its first take, so that the child of a fork
  // can free the ones that other threads of the parent held.
  static constexpr int kUnlisted = 0, kListed = 1, kNotListed = 2;
  RecursiveLock* next_ = nullptr;
  int listed_ = kNotListed;
#endif
};

// Holds a lock for a scope; release() gives it back early (several operations
// log only after they have let the device go).
class SCOPED_CAPABILITY LockGuard {
 public:
  explicit LockGuard(RecursiveLock& lock) ACQUIRE(lock) : lock_(lock) { lock_.lock(); }
  // The analysis cannot follow held_: the destructor gives the lock back only
  // when release() has not.
  ~LockGuard() RELEASE() NO_THREAD_SAFETY_ANALYSIS { release(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

  void release() RELEASE() NO_THREAD_SAFETY_ANALYSIS {
    if (held_) lock_.unlock();
    held_ = false;
  }
  // release() for a guard that a caller made and passed down (the scale's
  // helpers that log after letting the device go). Not annotated: Clang 14's
  // analysis cannot follow a guard through a reference, so it goes on counting
  // the lock as held in the caller, to the end of the guard's scope.
  void releasePassed() NO_THREAD_SAFETY_ANALYSIS { release(); }

 private:
  RecursiveLock& lock_;
  bool held_ = true;
};

}  // namespace kestrune::platform

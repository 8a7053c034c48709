#pragma once
// Clang's thread-safety attributes, as libusb's clang_thread_safety.h wraps
// them: a lock type is a capability, its guard a scoped one, a field or global
// names the lock that guards it, and a function the locks it needs held or
// free. A Clang build with -Wthread-safety (the KESTRUNE_THREAD_SAFETY_CHECK
// option) checks every use against them; under other compilers they vanish.
#if defined(__clang__)
#define KESTRUNE_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KESTRUNE_THREAD_ANNOTATION(x)
#endif

// A type whose objects are locks.
#define CAPABILITY(x) KESTRUNE_THREAD_ANNOTATION(capability(x))
// A type whose objects hold a lock for their lifetime.
#define SCOPED_CAPABILITY KESTRUNE_THREAD_ANNOTATION(scoped_lockable)
// Read or written only with the lock held.
#define GUARDED_BY(x) KESTRUNE_THREAD_ANNOTATION(guarded_by(x))
// What the pointer points to is read or written only with the lock held.
#define PT_GUARDED_BY(x) KESTRUNE_THREAD_ANNOTATION(pt_guarded_by(x))
// Lock order: this lock is taken only after (inside) the ones named, or before.
#define ACQUIRED_AFTER(...) KESTRUNE_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define ACQUIRED_BEFORE(...) KESTRUNE_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
// The caller holds the lock.
#define REQUIRES(...) KESTRUNE_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
// The function takes the lock and returns with it held.
#define ACQUIRE(...) KESTRUNE_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
// The function gives back a lock the caller held.
#define RELEASE(...) KESTRUNE_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
// The function may give back the lock and returns with it not held.
#define RELEASE_GENERIC(...) KESTRUNE_THREAD_ANNOTATION(release_generic_capability(__VA_ARGS__))
// The caller does not hold the lock (the function takes it, or waits for a
// thread that does).
#define EXCLUDES(...) KESTRUNE_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
// The function returns the lock named.
#define RETURN_CAPABILITY(x) KESTRUNE_THREAD_ANNOTATION(lock_returned(x))
// Not checked: for what the analysis cannot follow, each use with its reason.
#define NO_THREAD_SAFETY_ANALYSIS KESTRUNE_THREAD_ANNOTATION(no_thread_safety_analysis)

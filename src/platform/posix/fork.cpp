#include "platform/fork.h"

#include <pthread.h>

#include <atomic>

#include "platform/posix/fork_child.h"

namespace kestrune::platform {
namespace {

constinit std::atomic<void (*)()> gChild{nullptr};

void InForkedChild() {
  ReleaseListsAfterFork();
  ResetLocksInForkedChild();
  CloseDevicesInForkedChild();
  if (void (*child)() = gChild.load(std::memory_order_acquire)) child();
}

}  // namespace

// The library is never unmapped (-z nodelete), so the handlers stay valid for
// the life of the process. Before the fork only the lists are held (for an
// open or close of a device at most): waiting there for the library's own
// locks would hold a checkout's fork() up for as long as the worker prints a
// receipt.
void RunInForkedChild(void (*child)()) {
  void (*none)() = nullptr;
  if (!gChild.compare_exchange_strong(none, child, std::memory_order_acq_rel)) return;
  pthread_atfork(&HoldListsForFork, &ReleaseListsAfterFork, &InForkedChild);
}

}  // namespace kestrune::platform

#pragma once
// The printer worker ThreadFun: one thread per process that takes the printer
// port, checks the printer, runs at most one task, gives the port back and
// pauses, for as long as the library is loaded. One of the print queue's
// pieces (print_queue.h).
#include <atomic>

#include "base/shared_record.h"

namespace kestrune::printer {

class PrintWorker {
 public:
  constexpr PrintWorker() = default;
  PrintWorker(const PrintWorker&) = delete;
  PrintWorker& operator=(const PrintWorker&) = delete;

  // Starts the worker unless it runs already. False when no thread could be had.
  bool Start();
  bool Started() const;

  // Ends the worker for good: at an unload it is asked to stop and waited for,
  // a bounded moment at most, after which it is ended by force (the trace
  // says so); at process exit it is only asked to stop (the system ends it).
  void Stop(DetachKind kind);

  // In a forked child: the parent's worker does not run here, and its object
  // is left as it is (its state may be mid-change); the first OpenPrinter of
  // the child starts a worker of its own.
  void ForgetInForkedChild() { thread_.store(nullptr, std::memory_order_release); }

  struct Thread;  // the running thread, worker.cpp's own

 private:
  // Created by the first successful OpenPrinter; freed only at an unload,
  // when the thread no longer runs.
  std::atomic<Thread*> thread_{nullptr};
};

}  // namespace kestrune::printer

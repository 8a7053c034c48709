#include "printer/worker.h"

#include <atomic>

#include "platform/thread.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "printer/port_outage.h"
#include "printer/print_queue.h"
#include "printer/print_tasks.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/printer_port.h"
#include "printer/status_check.h"

namespace kestrune::printer {

struct PrintWorker::Thread {
  platform::Thread thread;
};

namespace {

using Worker = PrintWorker::Thread;

// How long an unload waits for the worker to end before it ends it by force.
// Every wait of the worker ends at its stop request (its pauses, the status
// reply, the pacing, the port's transfers) and a task stops between lines or
// blocks, so it ends within milliseconds: the bound is for the unforeseen.
constexpr uint32_t kStopWaitMs = 2000;

// The pauses of the cycle. On the system clock they wake at once when the
// worker is asked to stop; a test's clock makes them instant.
bool Pause(Worker& worker, uint32_t ms) {
  if (&platform::Time() == &platform::SystemTime()) return worker.thread.waitForStop(ms);
  platform::SleepMs(ms);
  return worker.thread.stopRequested();
}

// With other processes attached the port is shared: wait for printerBusy.
bool TakeSharedPort(Worker& worker, SharedFlagHold* busy) {
  if (AttachedProcessCount() <= 1) return true;
  for (;;) {
    *busy = TryTakeSharedFlag(SharedFlag::PrinterBusy);
    if (busy->held()) return true;
    if (Pause(worker, 99)) return false;
  }
}

bool OpenPortWithRetry(Worker& worker, PortOutage& outage) REQUIRES(CSPrinterPort) {
  if (OpenCommPort()) return outage.note(true);
  if (Pause(worker, 200)) return false;
  return outage.note(OpenCommPort() == 1);
}

// One cycle; false when the worker was asked to stop.
bool Cycle(Worker& worker, StatusMemory& memory, PortOutage& outage) {
  SharedFlagHold busy;
  if (!TakeSharedPort(worker, &busy)) return false;
  {
    platform::LockGuard port(CSPrinterPort);
    if (OpenPortWithRetry(worker, outage) && CheckPrinterStatus(memory)) {
      if (auto task = gPrintQueue.tasks.Take()) RunTask(*task);
    }
    g_PrinterPort.ClosePort();
  }
  busy.release();
  return !Pause(worker, 199);
}

void ThreadFun(Worker& worker) {
  PrinterLog("ThreadFun>>>Printer thread start!\r\n");
  StatusMemory memory;
  PortOutage outage;
  while (!worker.thread.stopRequested() && Cycle(worker, memory, outage)) {
  }
}

}  // namespace

bool PrintWorker::Start() {
  if (thread_.load(std::memory_order_acquire) != nullptr) return true;
  auto* worker = new Worker;
  if (!worker->thread.start([worker] { ThreadFun(*worker); })) {
    delete worker;
    return false;
  }
  thread_.store(worker, std::memory_order_release);
  return true;
}

bool PrintWorker::Started() const {
  return thread_.load(std::memory_order_acquire) != nullptr;
}

void PrintWorker::Stop(DetachKind kind) {
  Worker* worker = thread_.load(std::memory_order_acquire);
  if (worker == nullptr) return;
  if (kind == DetachKind::ExitThreadsGone) return;  // the system has ended it
  worker->thread.requestStop();
  if (kind == DetachKind::ExitWithThreads) {
    worker->thread.detach();  // the process is ending: never wait for a cycle
    return;
  }
  // An unload: the library's code goes away, so the thread must be done with
  // it first. The worker is asked to stop and waited for; each of its waits
  // ends at the request, and a task stops between two writes, so it gives back
  // what it holds (locks, the port, printerBusy, its buffers) and returns. The
  // platform's thread makes that wait possible under the loader lock (thread.h).
  thread_.store(nullptr, std::memory_order_release);
  const uint64_t askedMs = platform::SystemTime().monotonicMs();
  if (worker->thread.joinFor(kStopWaitMs)) {
    platform::Trace("printer worker: stopped for the unload after %u ms",
                    static_cast<unsigned>(platform::SystemTime().monotonicMs() - askedMs));
    delete worker;
    return;
  }
  // The last resort: whatever the worker holds stays held (a lock of the C
  // runtime among them, perhaps), so it is said in the trace.
  platform::Trace("printer worker: still running %u ms into the unload, ending it by force",
                  static_cast<unsigned>(kStopWaitMs));
  if (worker->thread.terminate()) {
    delete worker;
    return;
  }
  platform::Trace("printer worker: no forcible end on this system, left running");
}

}  // namespace kestrune::printer

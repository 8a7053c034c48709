#include "printer/worker.h"

#include <atomic>

#include "platform/thread.h"
#include "platform/time.h"
#include "printer/port_outage.h"
#include "printer/print_tasks.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/printer_port.h"
#include "printer/status_check.h"
#include "printer/task_queue.h"

namespace kestrune::printer {
namespace {

struct Worker {
  platform::Thread thread;
  std::atomic<bool> pausing{false};  // inside a pause, holding nothing
};

constexpr int kParkWaitMs = 2000;

// Created by the first successful OpenPrinter; freed only at an unload, when
// the thread no longer runs.
constinit std::atomic<Worker*> gWorker{nullptr};

// The pauses of the cycle. On the system clock they wake at once when the
// worker is asked to stop; a test's clock makes them instant.
bool Pause(Worker& worker, uint32_t ms) {
  worker.pausing.store(true, std::memory_order_release);
  bool stop = false;
  if (&platform::Time() == &platform::SystemTime()) {
    stop = worker.thread.waitForStop(ms);
  } else {
    platform::SleepMs(ms);
    stop = worker.thread.stopRequested();
  }
  worker.pausing.store(false, std::memory_order_release);
  return stop;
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

bool OpenPortWithRetry(Worker& worker, PortOutage& outage) {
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
      if (auto task = TakeTask()) RunTask(*task);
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

bool StartWorker() {
  if (gWorker.load(std::memory_order_acquire) != nullptr) return true;
  auto* worker = new Worker;
  if (!worker->thread.start([worker] { ThreadFun(*worker); })) {
    delete worker;
    return false;
  }
  gWorker.store(worker, std::memory_order_release);
  return true;
}

bool WorkerStarted() {
  return gWorker.load(std::memory_order_acquire) != nullptr;
}

void StopWorker(DetachKind kind) {
  Worker* worker = gWorker.load(std::memory_order_acquire);
  if (worker == nullptr) return;
  if (kind == DetachKind::ExitThreadsGone) return;  // the system has ended it
  worker->thread.requestStop();
  if (kind == DetachKind::ExitWithThreads) {
    worker->thread.detach();  // the process is ending: never wait for a cycle
    return;
  }
  // An unload: the library's code goes away, so the thread must be gone
  // first. The loader holds its lock here, and a thread cannot end without it,
  // so the worker is not joined: it is ended once it is parked in a pause,
  // where it holds no lock and no buffer, or after a bounded moment.
  for (int waited = 0; waited < kParkWaitMs && !worker->pausing.load(std::memory_order_acquire);
       ++waited)
    platform::SystemTime().sleepMs(1);
  gWorker.store(nullptr, std::memory_order_release);
  if (worker->thread.terminate()) delete worker;  // else the thread still uses it
}

}  // namespace kestrune::printer

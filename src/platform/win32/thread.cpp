// Threads as callbacks of the process's thread pool; the stop request is a
// manual-reset event, so every waiter wakes and a wait after the request
// returns at once.
//
// Why the pool and not CreateThread: a library being unloaded must know that
// no thread runs its code any more, and FreeLibrary calls DllMain holding the
// loader lock. A thread of its own cannot be joined there, since a thread ends
// only through DllMain(DLL_THREAD_DETACH) under that same lock; and an event
// the body set as its last act still leaves a few of the library's
// instructions to run after it, racing the unmapping. The pool sets the event
// of SetEventWhenCallbackReturns itself, after the callback has returned into
// the pool's code, and its thread then waits for more work instead of ending:
// nothing of the library is left on that thread and nothing needs the lock.
#include "platform/thread.h"

#include <windows.h>

#include <atomic>

#include "platform/time.h"
#include "platform/trace.h"
#include "platform/win32/thread_stop.h"

namespace kestrune::platform {

struct Thread::State {
  State()
      : stop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    if (stop == nullptr || done == nullptr) RecordOsError("CreateEventA", nullptr);
  }
  ~State() {
    if (stop != nullptr) CloseHandle(stop);
    if (done != nullptr) CloseHandle(done);
  }

  std::function<void()> body;
  PTP_WORK work = nullptr;  // submitted and not yet joined
  HANDLE stop;
  HANDLE done;  // set by the pool once the body's callback has returned
  // The pool thread that runs the body, for terminate(); null until it begins.
  std::atomic<HANDLE> runner{nullptr};
};

namespace {

// Trivially destructible: a pool thread that ends later runs no destructor of
// the library's, which may be gone by then.
thread_local Thread::State* tRunning = nullptr;

void CALLBACK RunBody(PTP_CALLBACK_INSTANCE instance, void* context, PTP_WORK) {
  auto* state = static_cast<Thread::State*>(context);
  SetEventWhenCallbackReturns(instance, state->done);
  state->runner.store(OpenThread(THREAD_TERMINATE, FALSE, GetCurrentThreadId()));
  tRunning = state;
  state->body();
  tRunning = nullptr;  // the pool thread goes on to other work
}

void CloseRunner(Thread::State& state) {
  if (HANDLE runner = state.runner.exchange(nullptr)) CloseHandle(runner);
}

}  // namespace

HANDLE CurrentStopEvent() {
  return tRunning != nullptr ? tRunning->stop : nullptr;
}

bool StopRequestedHere() {
  HANDLE stop = CurrentStopEvent();
  return stop != nullptr && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0;
}

bool SleepUnlessStopped(uint32_t ms) {
  if (&Time() != &SystemTime()) {  // a test's clock: its sleep, then a look
    SleepMs(ms);
    return StopRequestedHere();
  }
  HANDLE stop = CurrentStopEvent();
  if (stop == nullptr) {
    Sleep(ms);
    return false;
  }
  return WaitForSingleObject(stop, ms) == WAIT_OBJECT_0;
}

Thread::Thread() : state_(std::make_unique<State>()) {}

Thread::~Thread() {
  requestStop();
  join();
}

bool Thread::start(std::function<void()> body) {
  if (state_->work != nullptr || state_->stop == nullptr || state_->done == nullptr) return false;
  ResetEvent(state_->stop);
  ResetEvent(state_->done);
  state_->body = std::move(body);
  // A body that runs for long (the printer worker runs until unload) must not
  // hold up the pool's other callbacks: the pool is told, and adds a thread.
  TP_CALLBACK_ENVIRON environment;
  InitializeThreadpoolEnvironment(&environment);
  SetThreadpoolCallbackRunsLong(&environment);
  state_->work = CreateThreadpoolWork(RunBody, state_.get(), &environment);
  DestroyThreadpoolEnvironment(&environment);
  if (state_->work == nullptr) {
    RecordOsError("CreateThreadpoolWork", nullptr);
    return false;
  }
  SubmitThreadpoolWork(state_->work);
  return true;
}

bool Thread::started() const {
  return state_->work != nullptr;
}

void Thread::requestStop() {
  if (state_->stop != nullptr) SetEvent(state_->stop);
}

bool Thread::stopRequested() const {
  return state_->stop != nullptr && WaitForSingleObject(state_->stop, 0) == WAIT_OBJECT_0;
}

bool Thread::waitForStop(uint32_t ms) {
  if (state_->stop == nullptr) return false;
  return WaitForSingleObject(state_->stop, ms) == WAIT_OBJECT_0;
}

void Thread::join() {
  joinFor(INFINITE);
}

bool Thread::joinFor(uint32_t ms) {
  if (state_->work == nullptr) return true;
  if (WaitForSingleObject(state_->done, ms) != WAIT_OBJECT_0) return false;
  // The callback has returned; the pool frees the work when it is done with it.
  CloseThreadpoolWork(state_->work);
  state_->work = nullptr;
  CloseRunner(*state_);
  return true;
}

bool Thread::terminate() {
  if (state_->work == nullptr) return true;
  HANDLE runner = state_->runner.exchange(nullptr);
  if (runner == nullptr) {
    // Not begun: the pool drops it from its queue (or, if it is just
    // beginning, waits for a body that finds its stop requested).
    WaitForThreadpoolWorkCallbacks(state_->work, TRUE);
    CloseRunner(*state_);
  } else {
    if (!TerminateThread(runner, 1)) RecordOsError("TerminateThread", nullptr);
    CloseHandle(runner);
  }
  // A callback ended by force never returns: the pool frees the work never,
  // and never sets `done`.
  CloseThreadpoolWork(state_->work);
  state_->work = nullptr;
  return true;
}

void Thread::detach() {
  if (state_->work == nullptr) return;
  CloseThreadpoolWork(state_->work);  // freed by the pool once the callback returns
  state_->work = nullptr;
  CloseRunner(*state_);
}

}  // namespace kestrune::platform

// Threads on CreateThread; the stop request is a manual-reset event, so every
// waiter wakes and a wait after the request returns at once.
#include "platform/thread.h"

#include <windows.h>

#include "platform/trace.h"

namespace kestrune::platform {

struct Thread::State {
  State() : stop(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    if (stop == nullptr) RecordOsError("CreateEventA", nullptr);
  }
  ~State() {
    if (stop != nullptr) CloseHandle(stop);
  }

  std::function<void()> body;
  HANDLE thread = nullptr;  // started and not yet joined
  HANDLE stop;
};

namespace {

DWORD WINAPI RunBody(void* state) {
  static_cast<Thread::State*>(state)->body();
  return 0;
}

}  // namespace

Thread::Thread() : state_(std::make_unique<State>()) {}

Thread::~Thread() {
  requestStop();
  join();
}

bool Thread::start(std::function<void()> body) {
  if (state_->thread != nullptr || state_->stop == nullptr) return false;
  ResetEvent(state_->stop);
  state_->body = std::move(body);
  state_->thread = CreateThread(nullptr, 0, RunBody, state_.get(), 0, nullptr);
  if (state_->thread == nullptr) {
    RecordOsError("CreateThread", nullptr);
    return false;
  }
  return true;
}

bool Thread::started() const {
  return state_->thread != nullptr;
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
  if (state_->thread == nullptr) return;
  WaitForSingleObject(state_->thread, INFINITE);
  CloseHandle(state_->thread);
  state_->thread = nullptr;
}

bool Thread::terminate() {
  if (state_->thread == nullptr) return true;
  TerminateThread(state_->thread, 1);
  CloseHandle(state_->thread);
  state_->thread = nullptr;
  return true;
}

void Thread::detach() {
  if (state_->thread == nullptr) return;
  CloseHandle(state_->thread);
  state_->thread = nullptr;
}

}  // namespace kestrune::platform

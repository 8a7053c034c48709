#include "platform/progress.h"

#include <windows.h>

namespace kestrune::platform {

struct Progress::State {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
  uint32_t count = 0;  // guarded by lock, as closed
  bool closed = false;
};

Progress::Progress() : state_(std::make_unique<State>()) {}
Progress::~Progress() = default;

void Progress::raise(uint32_t count) {
  AcquireSRWLockExclusive(&state_->lock);
  if (count > state_->count) state_->count = count;
  ReleaseSRWLockExclusive(&state_->lock);
  WakeConditionVariable(&state_->wake);
}

void Progress::close() {
  AcquireSRWLockExclusive(&state_->lock);
  state_->closed = true;
  ReleaseSRWLockExclusive(&state_->lock);
  WakeConditionVariable(&state_->wake);
}

uint32_t Progress::waitBeyond(uint32_t seen) {
  AcquireSRWLockExclusive(&state_->lock);
  while (state_->count <= seen && !state_->closed)
    SleepConditionVariableSRW(&state_->wake, &state_->lock, INFINITE, 0);
  const uint32_t count = state_->count;
  ReleaseSRWLockExclusive(&state_->lock);
  return count;
}

}  // namespace kestrune::platform

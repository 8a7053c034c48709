// Threads on pthreads; the stop request is a flag under a mutex with a
// condition variable on the monotonic clock, so a change of the wall clock
// neither shortens nor stretches a wait, and a byte in a pipe for the body's
// device waits in poll().
#include "platform/thread.h"

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/thread_stop.h"
#include "platform/time.h"
#include "platform/trace.h"

namespace kestrune::platform {

struct Thread::State {
  State() {
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&wake, &attributes);
    pthread_condattr_destroy(&attributes);
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      RecordOsError("pipe2", nullptr);
      stopPipe[0] = stopPipe[1] = -1;
    }
  }
  ~State() {
    for (int fd : stopPipe)
      if (fd >= 0) close(fd);
    pthread_cond_destroy(&wake);
    pthread_mutex_destroy(&mutex);
  }

  std::function<void()> body;
  pthread_t thread{};
  bool running = false;  // started and not yet joined
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t wake;
  bool stop = false;           // guarded by mutex
  bool ended = false;          // guarded by mutex: the body has returned
  int stopPipe[2] = {-1, -1};  // holds a byte while a stop is requested
};

namespace {

// Trivially destructible, so nothing runs for it when a thread ends.
thread_local Thread::State* tRunning = nullptr;

class MutexGuard {
 public:
  explicit MutexGuard(pthread_mutex_t& mutex) : mutex_(mutex) { pthread_mutex_lock(&mutex_); }
  ~MutexGuard() { pthread_mutex_unlock(&mutex_); }
  MutexGuard(const MutexGuard&) = delete;
  MutexGuard& operator=(const MutexGuard&) = delete;

 private:
  pthread_mutex_t& mutex_;
};

timespec DeadlineAfter(uint32_t ms) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(ms / 1000);
  deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  return deadline;
}

void* RunBody(void* context) {
  auto* state = static_cast<Thread::State*>(context);
  tRunning = state;
  state->body();
  tRunning = nullptr;
  MutexGuard hold(state->mutex);
  state->ended = true;
  pthread_cond_broadcast(&state->wake);
  return nullptr;
}

void DrainStopPipe(const Thread::State& state) {
  char bytes[8];
  if (state.stopPipe[0] >= 0)
    while (read(state.stopPipe[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

int CurrentStopDescriptor() {
  return tRunning != nullptr ? tRunning->stopPipe[0] : -1;
}

bool StopRequestedHere() {
  if (tRunning == nullptr) return false;
  MutexGuard hold(tRunning->mutex);
  return tRunning->stop;
}

bool SleepUnlessStopped(uint32_t ms) {
  if (&Time() != &SystemTime()) {  // a test's clock: its sleep, then a look
    SleepMs(ms);
    return StopRequestedHere();
  }
  Thread::State* state = tRunning;
  if (state == nullptr) {
    SleepMs(ms);
    return false;
  }
  timespec deadline = DeadlineAfter(ms);
  MutexGuard hold(state->mutex);
  while (!state->stop) {
    if (pthread_cond_timedwait(&state->wake, &state->mutex, &deadline) == ETIMEDOUT) break;
  }
  return state->stop;
}

Thread::Thread() : state_(std::make_unique<State>()) {}

Thread::~Thread() {
  requestStop();
  join();
}

bool Thread::start(std::function<void()> body) {
  if (state_->running) return false;
  {
    MutexGuard hold(state_->mutex);
    state_->stop = false;
    state_->ended = false;
    DrainStopPipe(*state_);
  }
  state_->body = std::move(body);
  int error = pthread_create(&state_->thread, nullptr, RunBody, state_.get());
  if (error != 0) {
    RecordOsErrorCode("pthread_create", nullptr, error);
    return false;
  }
  state_->running = true;
  return true;
}

bool Thread::started() const {
  return state_->running;
}

void Thread::requestStop() {
  MutexGuard hold(state_->mutex);
  if (!state_->stop && state_->stopPipe[1] >= 0) {
    const char byte = 1;
    if (write(state_->stopPipe[1], &byte, 1) != 1) RecordOsError("write", nullptr);
  }
  state_->stop = true;
  pthread_cond_broadcast(&state_->wake);
}

bool Thread::stopRequested() const {
  MutexGuard hold(state_->mutex);
  return state_->stop;
}

bool Thread::waitForStop(uint32_t ms) {
  timespec deadline = DeadlineAfter(ms);
  MutexGuard hold(state_->mutex);
  while (!state_->stop) {
    if (pthread_cond_timedwait(&state_->wake, &state_->mutex, &deadline) == ETIMEDOUT) break;
  }
  return state_->stop;
}

void Thread::join() {
  if (!state_->running) return;
  pthread_join(state_->thread, nullptr);
  state_->running = false;
}

bool Thread::joinFor(uint32_t ms) {
  if (!state_->running) return true;
  {
    timespec deadline = DeadlineAfter(ms);
    MutexGuard hold(state_->mutex);
    while (!state_->ended) {
      if (pthread_cond_timedwait(&state_->wake, &state_->mutex, &deadline) == ETIMEDOUT) break;
    }
    if (!state_->ended) return false;
  }
  join();  // the body has returned: the thread is ending
  return true;
}

bool Thread::terminate() {
  if (!state_->running) return true;
  requestStop();
  return false;
}

void Thread::detach() {
  if (!state_->running) return;
  pthread_detach(state_->thread);
  state_->running = false;
}

}  // namespace kestrune::platform

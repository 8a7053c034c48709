// Threads on pthreads; the stop request is a flag under a mutex with a
// condition variable on the monotonic clock, so a change of the wall clock
// neither shortens nor stretches a wait.
#include "platform/thread.h"

#include <pthread.h>
#include <time.h>

#include <cerrno>

#include "platform/trace.h"

namespace kestrune::platform {

struct Thread::State {
  State() {
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&wake, &attributes);
    pthread_condattr_destroy(&attributes);
  }
  ~State() {
    pthread_cond_destroy(&wake);
    pthread_mutex_destroy(&mutex);
  }

  std::function<void()> body;
  pthread_t thread{};
  bool running = false;  // started and not yet joined
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t wake;
  bool stop = false;  // guarded by mutex
};

namespace {

void* RunBody(void* state) {
  static_cast<Thread::State*>(state)->body();
  return nullptr;
}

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

}  // namespace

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

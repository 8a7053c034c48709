#include "platform/progress.h"

#include <pthread.h>

namespace kestrune::platform {

struct Progress::State {
  ~State() {
    pthread_cond_destroy(&wake);
    pthread_mutex_destroy(&mutex);
  }
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t wake = PTHREAD_COND_INITIALIZER;
  uint32_t count = 0;  // guarded by mutex, as closed
  bool closed = false;
};

Progress::Progress() : state_(std::make_unique<State>()) {}
Progress::~Progress() = default;

void Progress::raise(uint32_t count) {
  pthread_mutex_lock(&state_->mutex);
  if (count > state_->count) state_->count = count;
  pthread_mutex_unlock(&state_->mutex);
  pthread_cond_signal(&state_->wake);
}

void Progress::close() {
  pthread_mutex_lock(&state_->mutex);
  state_->closed = true;
  pthread_mutex_unlock(&state_->mutex);
  pthread_cond_signal(&state_->wake);
}

uint32_t Progress::waitBeyond(uint32_t seen) {
  pthread_mutex_lock(&state_->mutex);
  while (state_->count <= seen && !state_->closed) pthread_cond_wait(&state_->wake, &state_->mutex);
  const uint32_t count = state_->count;
  pthread_mutex_unlock(&state_->mutex);
  return count;
}

}  // namespace kestrune::platform

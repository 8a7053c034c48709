#include "harness/test_thread.h"

#include <pthread.h>
#include <time.h>

namespace kestrune::test {

struct TestThread::State {
  std::function<void()> body;
  pthread_t thread{};
  bool joinable = false;
};

namespace {

void* RunBody(void* state) {
  static_cast<std::function<void()>*>(state)->operator()();
  return nullptr;
}

}  // namespace

TestThread::TestThread(std::function<void()> body) : state_(std::make_unique<State>()) {
  state_->body = std::move(body);
  state_->joinable = pthread_create(&state_->thread, nullptr, RunBody, &state_->body) == 0;
}

TestThread::~TestThread() {
  join();
}

void TestThread::join() {
  if (state_->joinable) pthread_join(state_->thread, nullptr);
  state_->joinable = false;
}

void SleepMilliseconds(int ms) {
  timespec duration{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&duration, &duration) != 0) {
  }
}

}  // namespace kestrune::test

#include "support/test_thread.h"

#include <pthread.h>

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

}  // namespace kestrune::test

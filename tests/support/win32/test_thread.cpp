#include "support/test_thread.h"

#include <windows.h>

namespace kestrune::test {

struct TestThread::State {
  std::function<void()> body;
  HANDLE thread = nullptr;
};

namespace {

DWORD WINAPI RunBody(void* state) {
  static_cast<std::function<void()>*>(state)->operator()();
  return 0;
}

}  // namespace

TestThread::TestThread(std::function<void()> body) : state_(std::make_unique<State>()) {
  state_->body = std::move(body);
  state_->thread = CreateThread(nullptr, 0, RunBody, &state_->body, 0, nullptr);
}

TestThread::~TestThread() {
  join();
}

void TestThread::join() {
  if (state_->thread == nullptr) return;
  WaitForSingleObject(state_->thread, INFINITE);
  CloseHandle(state_->thread);
  state_->thread = nullptr;
}

}  // namespace kestrune::test

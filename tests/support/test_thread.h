#pragma once
// A thread of the platform (std::thread is missing in the Windows build's
// thread model). Joined when the object goes.
#include <functional>
#include <memory>

namespace kestrune::test {

class TestThread {
 public:
  explicit TestThread(std::function<void()> body);
  ~TestThread();
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;

  void join();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kestrune::test

#pragma once
// A thread for tests, on the platform's thread type (std::thread is missing in
// the Windows build's thread model). Joined when the object goes.
#include <functional>

#include "platform/thread.h"

namespace kestrune::test {

class TestThread {
 public:
  explicit TestThread(std::function<void()> body) { thread_.start(std::move(body)); }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;

  void join() { thread_.join(); }

 private:
  platform::Thread thread_;
};

}  // namespace kestrune::test

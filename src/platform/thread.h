#pragma once
// A thread of the platform (the Windows build's thread model has no
// std::thread) with a stop request its body can wait on: a worker sleeps in
// waitForStop() between rounds and wakes at once when its owner wants it gone.
// Joined when the object goes, after a stop request.
#include <cstdint>
#include <functional>
#include <memory>

namespace kestrune::platform {

class Thread {
 public:
  Thread();
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs `body` on a new thread. False when a thread is running already (or
  // was not joined) or the system refused one.
  bool start(std::function<void()> body);
  bool started() const;

  // Asks the body to end; wakes a waitForStop() at once. The request stays
  // until the next start().
  void requestStop();
  bool stopRequested() const;
  // Waits up to `ms` milliseconds for a stop request: true when one was made
  // (at once if it already was), false when the time ran out.
  bool waitForStop(uint32_t ms);

  // Waits for the body to end. Harmless when nothing runs.
  void join();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kestrune::platform

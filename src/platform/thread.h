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

  // Ends the thread without waiting for its body, for an unload that cannot
  // wait (Windows holds its loader lock while a DLL unloads, and a thread
  // cannot end without it). Only for a body known to hold no lock. Windows
  // ends it at once (TerminateThread); POSIX has no forcible end and leaves the
  // thread running with its stop requested. True when the thread is gone.
  bool terminate();

  // Lets the thread run on without anyone joining it (at process exit, when
  // it must not be waited for): the system reclaims it when it ends.
  void detach();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kestrune::platform

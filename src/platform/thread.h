#pragma once
// A thread of the platform (the Windows build's thread model has no
// std::thread) with a stop request its body can wait on: a worker sleeps in
// waitForStop() between rounds and wakes at once when its owner wants it gone.
// Joined when the object goes, after a stop request.
//
// The stop request also reaches the body's blocking calls deep down, without
// being handed to them: SleepUnlessStopped() and the device reads and writes
// (device.h) made on a Thread's body end early once its stop was requested. So
// a body that checks StopRequestedHere() between its steps ends within a short
// bound of the request, which is what lets a library being unloaded wait for
// its worker instead of killing it.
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
  // The same, for at most `ms` milliseconds: true when the body has ended (or
  // nothing ran). Usable while Windows holds its loader lock (a DLL's detach):
  // the body runs as a callback of the process's thread pool, whose thread
  // lives on after the body, so what is waited for is the body's return, never
  // a thread's end (which would need that lock).
  bool joinFor(uint32_t ms);

  // The last resort when joinFor() ran out: ends the thread without waiting
  // for its body, whatever it holds. Windows ends it at once (TerminateThread);
  // POSIX has no forcible end and leaves the thread running with its stop
  // requested. True when the thread is gone.
  bool terminate();

  // Lets the thread run on without anyone joining it (at process exit, when
  // it must not be waited for): the system reclaims it when it ends.
  void detach();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Whether the calling thread runs a Thread's body whose stop was requested.
// False on every other thread.
bool StopRequestedHere();

// Sleeps `ms` milliseconds on the clock in force (time.h), ended early by a
// stop request of the calling thread's Thread. True when a stop request ended
// it or had come before; always false on a thread that is not a Thread's.
bool SleepUnlessStopped(uint32_t ms);

}  // namespace kestrune::platform

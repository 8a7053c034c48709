#pragma once
// A count that one thread raises and another waits on (the rows of a picture
// decoded so far, which a second thread writes out behind the decoder).
#include <cstdint>
#include <memory>

namespace kestrune::platform {

class Progress {
 public:
  Progress();
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Sets the count (it only grows) and wakes the waiter.
  void raise(uint32_t count);
  // No more raises; wakes the waiter.
  void close();
  // Waits until the count is above `seen` or the progress is closed, and
  // gives the count: `seen` itself only when closed with nothing more.
  uint32_t waitBeyond(uint32_t seen);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kestrune::platform

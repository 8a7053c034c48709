#pragma once
// Polls a condition until it holds or the time is up, so that a test that
// waits for the printer fails rather than hangs.
#include <chrono>

#include "support/pause.h"

namespace kestrune::test {

template <class Condition>
bool WaitUntil(Condition condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    PauseMs(20);
  }
}

}  // namespace kestrune::test

#include "support/run_threads.h"

#include <thread>

namespace kestrune::test {

void RunConcurrently(const std::vector<std::function<void()>>& tasks) {
  std::vector<std::thread> threads;
  threads.reserve(tasks.size());
  for (const auto& task : tasks) threads.emplace_back(task);
  for (auto& thread : threads) thread.join();
}

}  // namespace kestrune::test

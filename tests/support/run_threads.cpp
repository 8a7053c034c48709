#include "support/run_threads.h"

#include <memory>

#include "support/test_thread.h"

namespace kestrune::test {

void RunConcurrently(const std::vector<std::function<void()>>& tasks) {
  std::vector<std::unique_ptr<TestThread>> threads;
  threads.reserve(tasks.size());
  for (const auto& task : tasks) threads.push_back(std::make_unique<TestThread>(task));
  for (auto& thread : threads) thread->join();
}

}  // namespace kestrune::test

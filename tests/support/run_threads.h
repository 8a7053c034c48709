#pragma once
// Runs every task on a thread of its own, all at the same time, and returns
// when all have ended.
#include <functional>
#include <vector>

namespace kestrune::test {

void RunConcurrently(const std::vector<std::function<void()>>& tasks);

}  // namespace kestrune::test

#pragma once
// Runs a piece of a test in a forked child, for what only another process can
// show (a second opener of an exclusive device).
#include <functional>

namespace kestrune::test {

// The child's exit code (body's result), or -1 when it did not exit normally.
int RunInChildProcess(const std::function<int()>& body);

}  // namespace kestrune::test

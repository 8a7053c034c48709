#include "support/run_threads.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

namespace kestrune::test {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using ThreadHandle = std::unique_ptr<void, HandleCloser>;

DWORD WINAPI RunTask(LPVOID task) {
  (*static_cast<const std::function<void()>*>(task))();
  return 0;
}

}  // namespace

// The cross compiler's thread model has no std::thread, so the threads are
// the system's own.
void RunConcurrently(const std::vector<std::function<void()>>& tasks) {
  std::vector<ThreadHandle> threads;
  for (const auto& task : tasks) {
    void* argument = const_cast<std::function<void()>*>(&task);
    HANDLE thread = CreateThread(nullptr, 0, RunTask, argument, 0, nullptr);
    if (thread == nullptr) ADD_FAILURE() << "CreateThread failed";
    if (thread != nullptr) threads.emplace_back(thread);
  }
  for (auto& thread : threads) WaitForSingleObject(thread.get(), INFINITE);
}

}  // namespace kestrune::test

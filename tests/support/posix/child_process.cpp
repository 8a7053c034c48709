#include "support/posix/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace kestrune::test {

int RunInChildProcess(const std::function<int()>& body) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) _exit(body());
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kestrune::test

#include "support/pause.h"

#include <time.h>

#include <cerrno>

namespace kestrune::test {

void PauseMs(unsigned ms) {
  struct timespec rest {
    static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L
  };
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

}  // namespace kestrune::test

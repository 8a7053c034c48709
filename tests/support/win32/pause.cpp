#include "support/pause.h"

#include <windows.h>

namespace kestrune::test {

void PauseMs(unsigned ms) {
  Sleep(ms);
}

}  // namespace kestrune::test

#include <dlfcn.h>
#include <time.h>

#include "cli/system.h"
#include "kestrune/kestrune.h"

namespace kestrune::cli {

void SleepMs(int ms) {
  timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

std::string LibraryFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&read_standard), &info) == 0 || info.dli_fname == nullptr)
    return {};
  return info.dli_fname;
}

char PathSeparator() {
  return '/';
}

}  // namespace kestrune::cli

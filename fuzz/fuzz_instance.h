#pragma once
// Each fuzzing process gets a shared record of its own, so that parallel
// fuzzers (and the tests running beside them) never share printer flags.
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kestrune::fuzz {

inline void UsePrivateInstance(const char* target) {
  const std::string name = std::string("fuzz-") + target + "-" + std::to_string(getpid());
  setenv("KESTRUNE_INSTANCE", name.c_str(), 1);
}

}  // namespace kestrune::fuzz

#pragma once
// A broken expectation inside a fuzz target: libFuzzer keeps the input that
// led to it as a crash.
#include <cstdio>
#include <cstdlib>

namespace kestrune::fuzz {

inline void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz expectation failed: %s\n", what);
  std::abort();
}

}  // namespace kestrune::fuzz

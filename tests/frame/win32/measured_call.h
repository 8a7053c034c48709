#pragma once
// Calls an export the way a 32-bit Windows caller does and measures what its
// calling convention did to the stack.
#include <cstdint>
#include <vector>

namespace kestrune::test {

struct MeasuredResult {
  int32_t result;            // EAX after the call
  int32_t bytesLeftOnStack;  // 4 per argument for the C convention, 0 for the standard one
};

// Pushes the arguments last to first, calls, and compares the stack pointer
// before the pushes with the one right after the call, before any cleanup.
MeasuredResult MeasuredCall(const void* function, const std::vector<uint32_t>& arguments);

}  // namespace kestrune::test

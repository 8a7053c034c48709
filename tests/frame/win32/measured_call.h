#pragma once
// Calls an export the way a Windows caller of this bitness does and measures
// what its calling convention did to the stack.
#include <cstdint>
#include <vector>

namespace kestrune::test {

struct MeasuredResult {
  int32_t result;                // EAX after the call
  int32_t bytesRemovedByCallee;  // what the callee took off the stack with its arguments
};

// What a standard-convention callee removes per argument: 4 bytes in a 32-bit
// process; none on x64, whose one convention leaves every argument to the
// caller, so that there both names of an operation behave alike.
constexpr int32_t kStdcallBytesPerArgument = sizeof(void*) == 4 ? 4 : 0;

// Passes the arguments as the platform's convention does (pushed last to
// first on x86; in RCX, RDX, R8, R9 and above 32 bytes of shadow space on
// x64), calls, and compares the stack pointer right after the call, before any
// cleanup, with the one at the call.
MeasuredResult MeasuredCall(const void* function, const std::vector<uintptr_t>& arguments);

}  // namespace kestrune::test

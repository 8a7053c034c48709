// The 32-bit thunk: the arguments pushed on the stack.
#include "win32/measured_call.h"

static_assert(sizeof(uintptr_t) == 4, "this thunk is for 32-bit x86");

namespace {

// int32_t Thunk(const void* function, const uint32_t* arguments, int32_t count, int32_t* left)
// with the C convention. The stack is aligned to 16 bytes at the call, as the
// compiler's own callers do; afterwards the stack is restored from %ebp whatever
// the callee left on it.
extern "C" __attribute__((naked, noinline)) int32_t KestruneMeasuredCallThunk(const void*,
                                                                              const uintptr_t*,
                                                                              int32_t, int32_t*) {
  asm("pushl %ebp\n\t"
      "movl %esp, %ebp\n\t"
      "pushl %ebx\n\t"
      "pushl %esi\n\t"
      "pushl %edi\n\t"
      "movl 16(%ebp), %ecx\n\t"  // count
      "leal (,%ecx,4), %eax\n\t"
      "subl %eax, %esp\n\t"
      "andl $-16, %esp\n\t"
      "addl %eax, %esp\n\t"
      "movl %esp, %esi\n\t"      // the stack before the arguments
      "movl 12(%ebp), %edx\n\t"  // arguments
      "1:\n\t"
      "testl %ecx, %ecx\n\t"
      "jz 2f\n\t"
      "decl %ecx\n\t"
      "pushl (%edx,%ecx,4)\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "call *8(%ebp)\n\t"
      "movl %esi, %edx\n\t"
      "subl %esp, %edx\n\t"  // bytes the callee left for the caller
      "movl 20(%ebp), %ecx\n\t"
      "movl %edx, (%ecx)\n\t"
      "leal -12(%ebp), %esp\n\t"  // back to the saved registers
      "popl %edi\n\t"
      "popl %esi\n\t"
      "popl %ebx\n\t"
      "popl %ebp\n\t"
      "ret\n\t");
}

}  // namespace

namespace kestrune::test {

MeasuredResult MeasuredCall(const void* function, const std::vector<uintptr_t>& arguments) {
  const auto count = static_cast<int32_t>(arguments.size());
  int32_t bytesLeft = 0;
  MeasuredResult measured{};
  measured.result = KestruneMeasuredCallThunk(function, arguments.data(), count, &bytesLeft);
  measured.bytesRemovedByCallee = 4 * count - bytesLeft;
  return measured;
}

}  // namespace kestrune::test

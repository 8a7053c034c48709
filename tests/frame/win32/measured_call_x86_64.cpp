// The x64 thunk: the first four arguments in registers, the rest on the stack
// above the 32 bytes of shadow space that the caller reserves for them.
#include "win32/measured_call.h"

static_assert(sizeof(uintptr_t) == 8, "this thunk is for x64");

namespace {

// int32_t Thunk(const void* function, const uintptr_t* arguments, int64_t count, int32_t* removed)
// with the x64 convention. Every argument is also written to its stack slot
// (the shadow space for the first four), which the registers are loaded from:
// the area holds at least four slots, so no load reads past it. The stack is
// aligned to 16 bytes at the call; afterwards it is restored from %rbp whatever
// the callee left on it.
extern "C" __attribute__((naked, noinline)) int32_t KestruneMeasuredCallThunk(const void*,
                                                                              const uintptr_t*,
                                                                              int64_t, int32_t*) {
  asm("pushq %rbp\n\t"
      "movq %rsp, %rbp\n\t"
      "pushq %rbx\n\t"
      "pushq %rsi\n\t"
      "pushq %rdi\n\t"
      "pushq %r12\n\t"
      "movq %rcx, %r10\n\t"  // function
      "movq %rdx, %rsi\n\t"  // arguments
      "movq %r8, %rbx\n\t"   // count
      "movq %r9, %r12\n\t"   // removed
      "movq %rbx, %rax\n\t"
      "cmpq $4, %rax\n\t"
      "jae 1f\n\t"
      "movq $4, %rax\n\t"
      "1:\n\t"
      "shlq $3, %rax\n\t"
      "subq %rax, %rsp\n\t"
      "andq $-16, %rsp\n\t"
      "movq %rsp, %rdi\n\t"  // the stack at the call
      "xorl %ecx, %ecx\n\t"
      "2:\n\t"
      "cmpq %rbx, %rcx\n\t"
      "jae 3f\n\t"
      "movq (%rsi,%rcx,8), %rax\n\t"
      "movq %rax, (%rsp,%rcx,8)\n\t"
      "incq %rcx\n\t"
      "jmp 2b\n\t"
      "3:\n\t"
      "movq (%rsp), %rcx\n\t"
      "movq 8(%rsp), %rdx\n\t"
      "movq 16(%rsp), %r8\n\t"
      "movq 24(%rsp), %r9\n\t"
      "call *%r10\n\t"
      "movq %rsp, %rdx\n\t"
      "subq %rdi, %rdx\n\t"  // bytes the callee took off
      "movl %edx, (%r12)\n\t"
      "leaq -32(%rbp), %rsp\n\t"  // back to the saved registers
      "popq %r12\n\t"
      "popq %rdi\n\t"
      "popq %rsi\n\t"
      "popq %rbx\n\t"
      "popq %rbp\n\t"
      "ret\n\t");
}

}  // namespace

namespace kestrune::test {

MeasuredResult MeasuredCall(const void* function, const std::vector<uintptr_t>& arguments) {
  MeasuredResult measured{};
  measured.result =
      KestruneMeasuredCallThunk(function, arguments.data(), static_cast<int64_t>(arguments.size()),
                                &measured.bytesRemovedByCallee);
  return measured;
}

}  // namespace kestrune::test

#pragma once
// Calls an export through a pointer of the calling convention its name has:
// the C convention for a plain name, the standard one for NAME_stdcall.
#include "kestrune/kestrune.h"

namespace kestrune::test {

template <class Result, class... Args>
Result CallAs(void* function, bool stdcall, Args... args) {
  if (stdcall) return reinterpret_cast<Result(KESTRUNE_STDCALL*)(Args...)>(function)(args...);
  return reinterpret_cast<Result(KESTRUNE_CDECL*)(Args...)>(function)(args...);
}

// A function whose arguments are all 32-bit integers, called with
// argumentCount distinct values (at most six).
template <class Result>
Result CallWithIntegers(void* function, bool stdcall, int argumentCount) {
  switch (argumentCount) {
    case 0:
      return CallAs<Result>(function, stdcall);
    case 1:
      return CallAs<Result>(function, stdcall, 11);
    case 2:
      return CallAs<Result>(function, stdcall, 11, -22);
    case 3:
      return CallAs<Result>(function, stdcall, 11, -22, 33);
    case 4:
      return CallAs<Result>(function, stdcall, 11, -22, 33, 0x7fffffff);
    case 5:
      return CallAs<Result>(function, stdcall, 11, -22, 33, 0x7fffffff, 0);
    default:
      return CallAs<Result>(function, stdcall, 11, -22, 33, 0x7fffffff, 0, -1);
  }
}

}  // namespace kestrune::test

#pragma once
// Nothing may be thrown across the C interface: an exception (in practice only
// an allocation failure) becomes the operation's failure code.
namespace kestrune {

template <class Operation>
int Guarded(int onError, Operation&& operation) noexcept {
  try {
    return operation();
  } catch (...) {
    return onError;
  }
}

template <class Operation>
void GuardedVoid(Operation&& operation) noexcept {
  try {
    operation();
  } catch (...) {
  }
}

}  // namespace kestrune

#include "support/under_wine.h"

namespace kestrune::test {

bool UnderWine() {
  return false;
}

}  // namespace kestrune::test

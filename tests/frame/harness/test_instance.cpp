#include "harness/test_instance.h"

#include "harness/process_environment.h"

namespace kestrune::test {

std::string UseFreshInstance() {
  static int counter = 0;
  std::string instance =
      "frame-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(++counter);
  SetEnvironmentValue("KESTRUNE_INSTANCE", instance);
  return instance;
}

}  // namespace kestrune::test

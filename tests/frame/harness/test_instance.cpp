#include "harness/test_instance.h"

#include "harness/process_environment.h"
#include "harness/shared_record_view.h"

namespace kestrune::test {

FreshInstance::FreshInstance() {
  static int counter = 0;
  name_ = "frame-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(++counter);
  SetEnvironmentValue("KESTRUNE_INSTANCE", name_);
}

FreshInstance::~FreshInstance() {
  RemoveSharedRecord(name_);
}

}  // namespace kestrune::test

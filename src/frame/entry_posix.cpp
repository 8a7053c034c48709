// Load and exit of the shared object. It is linked with -z nodelete, so
// dlclose never unloads it and the destructor runs only at process exit, when
// other threads may still be inside library calls.
#include "frame/lifecycle.h"

namespace {

__attribute__((constructor)) void OnLibraryLoad() {
  kestrune::ProcessAttach();
}
__attribute__((destructor)) void OnLibraryExit() {
  kestrune::ProcessDetach(kestrune::DetachKind::ExitWithThreads);
}

}  // namespace

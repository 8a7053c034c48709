// Load and unload of the shared object: dlopen/dlclose and process exit run
// these, as the DLL entry point's attach and detach do on Windows.
#include "frame/lifecycle.h"

namespace {

__attribute__((constructor)) void OnLibraryLoad() { kestrune::ProcessAttach(); }
__attribute__((destructor)) void OnLibraryUnload() { kestrune::ProcessDetach(); }

}  // namespace

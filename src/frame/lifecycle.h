#pragma once

namespace kestrune {

// Run by the platform's load and unload of the library (DllMain on Windows,
// constructor and destructor of the shared object on POSIX). Never fail.
void ProcessAttach();
void ProcessDetach();

}  // namespace kestrune

#pragma once
#include "base/shared_record.h"

namespace kestrune {

// Run by the platform's load and unload of the library (DllMain on Windows,
// constructor and destructor of the shared object on POSIX). Never fail.
void ProcessAttach();
// Unload frees what the library made; at process exit only this process's
// flags and slot in the shared record are given back: heap state is left to
// the end of the process, as threads still running may use it.
void ProcessDetach(DetachKind kind);

}  // namespace kestrune

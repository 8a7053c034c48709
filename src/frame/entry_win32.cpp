#include <windows.h>

#include "frame/lifecycle.h"

// lpReserved is null for FreeLibrary and non-null at process exit, when the
// system has already ended the other threads, perhaps inside a lock: then
// detach waits for nothing. At FreeLibrary it waits, holding the loader lock,
// for the printer worker to stop, which needs no loader lock because the worker
// is a thread-pool callback (platform/win32/thread.cpp, docs/windows.md).
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    kestrune::ProcessAttach();
  } else if (reason == DLL_PROCESS_DETACH) {
    kestrune::ProcessDetach(reserved == nullptr ? kestrune::DetachKind::Unload
                                                : kestrune::DetachKind::ExitThreadsGone);
  }
  return TRUE;
}

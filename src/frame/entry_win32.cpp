#include <windows.h>

#include "frame/lifecycle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    kestrune::ProcessAttach();
  } else if (reason == DLL_PROCESS_DETACH) {
    kestrune::ProcessDetach();
  }
  return TRUE;
}

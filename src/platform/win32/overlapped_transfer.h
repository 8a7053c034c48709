#pragma once
// One overlapped read or write on a handle opened with FILE_FLAG_OVERLAPPED,
// shared by the serial ports and the device nodes.
#include <windows.h>

namespace kestrune::platform {

// Waits for the transfer at most `waitMs` (INFINITE: until the driver's own
// comm time-outs end it) and, on a Thread's body, no longer than until its
// stop request. On a time-out or a stop the transfer is cancelled and waited
// for, so that the buffer is no longer in use when this returns; what moved
// before the cancel counts. -1 (error recorded for `call` on `name`) when the
// device failed. `event` is a manual-reset event of the device's own.
long OverlappedTransfer(HANDLE handle, HANDLE event, bool reading, void* buffer, DWORD length,
                        DWORD waitMs, const char* name);

}  // namespace kestrune::platform

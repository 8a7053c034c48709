#include "platform/win32/overlapped_transfer.h"

#include "platform/trace.h"
#include "platform/win32/thread_stop.h"

namespace kestrune::platform {
namespace {

// WAIT_OBJECT_0 once the transfer is over; anything else means cancel it.
DWORD AwaitTransfer(HANDLE event, DWORD waitMs) {
  HANDLE stop = CurrentStopEvent();
  if (stop == nullptr) return WaitForSingleObject(event, waitMs);
  const HANDLE both[2] = {event, stop};
  return WaitForMultipleObjects(2, both, FALSE, waitMs);
}

}  // namespace

long OverlappedTransfer(HANDLE handle, HANDLE event, bool reading, void* buffer, DWORD length,
                        DWORD waitMs, const char* name) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = event;
  ResetEvent(event);
  const char* call = reading ? "ReadFile" : "WriteFile";
  BOOL started = reading ? ReadFile(handle, buffer, length, nullptr, &overlapped)
                         : WriteFile(handle, buffer, length, nullptr, &overlapped);
  if (!started && GetLastError() != ERROR_IO_PENDING) {
    RecordOsError(call, name);
    return -1;
  }
  if (AwaitTransfer(event, waitMs) != WAIT_OBJECT_0) {
    if (!CancelIoEx(handle, &overlapped) && GetLastError() != ERROR_NOT_FOUND) {
      RecordOsError("CancelIoEx", name);
    }
  }
  DWORD moved = 0;
  if (GetOverlappedResult(handle, &overlapped, &moved, TRUE)) return static_cast<long>(moved);
  // Cut short by the cancel, or by the port's comm time-out (a success status
  // that Windows passes as such and Wine reports as ERROR_TIMEOUT).
  const DWORD error = GetLastError();
  if (error == ERROR_OPERATION_ABORTED || error == ERROR_TIMEOUT) return static_cast<long>(moved);
  RecordOsError(call, name);
  return -1;
}

}  // namespace kestrune::platform

// Serial ports on the Win32 comm API. The device holds the port's handle,
// opened for overlapped I/O: transfers are bounded by the port's comm
// time-outs and, on a Thread's body, cut short by its stop request (a printer
// holding CTS low would otherwise keep a worker in WriteFile for its whole
// time-out, 500 ms a byte).
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/device.h"
#include "platform/trace.h"
#include "platform/win32/overlapped_transfer.h"

namespace kestrune::platform {
namespace {

static_assert(kPurgeTxAbort == PURGE_TXABORT && kPurgeRxAbort == PURGE_RXABORT &&
              kPurgeTxClear == PURGE_TXCLEAR && kPurgeRxClear == PURGE_RXCLEAR);

struct ComDevice : Device {
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE event = nullptr;  // manual reset, one transfer at a time
  char name[16] = {};
};

ComDevice* AsCom(Device* device) {
  return static_cast<ComDevice*>(device);
}

// Every failing comm call goes through here, so that the error is kept.
bool Check(BOOL ok, const char* call, Device* device) {
  if (!ok) RecordOsError(call, AsCom(device)->name);
  return ok != 0;
}

void ToLineState(const DCB& dcb, LineState* state) {
  state->baudRate = dcb.BaudRate;
  state->dataBits = dcb.ByteSize;
  state->parity = dcb.Parity;
  state->stopBits = dcb.StopBits;
  state->outxCtsFlow = dcb.fOutxCtsFlow != 0;
  state->outxDsrFlow = dcb.fOutxDsrFlow != 0;
  state->dtrControl =
      dcb.fDtrControl == DTR_CONTROL_DISABLE ? DtrControl::Disable : DtrControl::Enable;
  state->rtsControl =
      dcb.fRtsControl == RTS_CONTROL_DISABLE ? RtsControl::Disable : RtsControl::Enable;
  state->outX = dcb.fOutX != 0;
  state->inX = dcb.fInX != 0;
}

// Only the fields of LineState change; everything else stays as the port has it.
void FromLineState(const LineState& state, DCB* dcb) {
  dcb->BaudRate = state.baudRate;
  dcb->ByteSize = state.dataBits;
  dcb->Parity = state.parity;
  dcb->StopBits = state.stopBits;
  dcb->fOutxCtsFlow = state.outxCtsFlow;
  dcb->fOutxDsrFlow = state.outxDsrFlow;
  dcb->fDtrControl =
      state.dtrControl == DtrControl::Enable ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
  dcb->fRtsControl =
      state.rtsControl == RtsControl::Enable ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  dcb->fOutX = state.outX;
  dcb->fInX = state.inX;
}

bool ReadDcb(Device* device, DCB* dcb) {
  std::memset(dcb, 0, sizeof *dcb);
  dcb->DCBlength = sizeof *dcb;
  return Check(GetCommState(AsCom(device)->handle, dcb), "GetCommState", device);
}

bool GetLineState(Device* device, LineState* state) {
  DCB dcb;
  if (state == nullptr || !ReadDcb(device, &dcb)) return false;
  ToLineState(dcb, state);
  return true;
}

bool SetLineState(Device* device, const LineState* state) {
  DCB dcb;
  if (state == nullptr || !ReadDcb(device, &dcb)) return false;
  FromLineState(*state, &dcb);
  return Check(SetCommState(AsCom(device)->handle, &dcb), "SetCommState", device);
}

// A port without modem lines (a virtual port, such as a pseudo-terminal seen
// through Wine) refuses the escape with ERROR_NOT_SUPPORTED: there is no RTS
// to raise, which is no failure.
bool RaiseRts(Device* device) {
  if (EscapeCommFunction(AsCom(device)->handle, SETRTS)) return true;
  if (GetLastError() == ERROR_NOT_SUPPORTED) return true;
  return Check(FALSE, "EscapeCommFunction", device);
}

bool SetQueueSizes(Device* device, uint32_t input, uint32_t output) {
  return Check(SetupComm(AsCom(device)->handle, input, output), "SetupComm", device);
}

bool GetTimeouts(Device* device, SerialTimeouts* timeouts) {
  COMMTIMEOUTS comm{};
  if (timeouts == nullptr) return false;
  if (!Check(GetCommTimeouts(AsCom(device)->handle, &comm), "GetCommTimeouts", device)) {
    return false;
  }
  timeouts->readInterval = comm.ReadIntervalTimeout;
  timeouts->readTotalMultiplier = comm.ReadTotalTimeoutMultiplier;
  timeouts->readTotalConstant = comm.ReadTotalTimeoutConstant;
  timeouts->writeTotalMultiplier = comm.WriteTotalTimeoutMultiplier;
  timeouts->writeTotalConstant = comm.WriteTotalTimeoutConstant;
  return true;
}

bool SetTimeouts(Device* device, const SerialTimeouts* timeouts) {
  if (timeouts == nullptr) return false;
  COMMTIMEOUTS comm{timeouts->readInterval, timeouts->readTotalMultiplier,
                    timeouts->readTotalConstant, timeouts->writeTotalMultiplier,
                    timeouts->writeTotalConstant};
  return Check(SetCommTimeouts(AsCom(device)->handle, &comm), "SetCommTimeouts", device);
}

bool Purge(Device* device, unsigned flags) {
  return Check(PurgeComm(AsCom(device)->handle, flags), "PurgeComm", device);
}

DWORD Clamp(size_t length) {
  return length > LONG_MAX ? LONG_MAX : static_cast<DWORD>(length);
}

long Read(Device* device, void* buffer, size_t length) {
  if (buffer == nullptr) return -1;
  ComDevice* com = AsCom(device);
  return OverlappedTransfer(com->handle, com->event, true, buffer, Clamp(length), INFINITE,
                            com->name);
}

long Write(Device* device, const void* data, size_t length) {
  if (data == nullptr) return -1;
  ComDevice* com = AsCom(device);
  return OverlappedTransfer(com->handle, com->event, false, const_cast<void*>(data), Clamp(length),
                            INFINITE, com->name);
}

// A one-byte ReadFile waits for the first byte under the port's comm
// time-outs; what came with it is then read at once, no more than the driver
// reports queued, so that this second ReadFile has nothing to wait for.
long ReadAvailable(Device* device, void* buffer, size_t length) {
  if (buffer == nullptr) return -1;
  if (length == 0) return 0;
  long first = Read(device, buffer, 1);
  if (first <= 0 || length == 1) return first;
  DWORD errors = 0;
  COMSTAT status{};
  if (!Check(ClearCommError(AsCom(device)->handle, &errors, &status), "ClearCommError", device)) {
    return first;  // the next read reports the failure
  }
  DWORD more = std::min<DWORD>(status.cbInQue, Clamp(length - 1));
  if (more == 0) return first;
  long rest = Read(device, static_cast<char*>(buffer) + 1, more);
  return rest < 0 ? first : first + rest;
}

bool Drain(Device* device) {
  return Check(FlushFileBuffers(AsCom(device)->handle), "FlushFileBuffers", device);
}

void Close(Device* device) {
  Check(CloseHandle(AsCom(device)->handle), "CloseHandle", device);
  if (AsCom(device)->event != nullptr) CloseHandle(AsCom(device)->event);
  delete AsCom(device);
}

constexpr DeviceMethods kComMethods{GetLineState, SetLineState,  RaiseRts, SetQueueSizes,
                                    GetTimeouts,  SetTimeouts,   Purge,    Read,
                                    Write,        ReadAvailable, Drain,    Close};

}  // namespace

Device* OpenSystemSerialDevice(unsigned number) {
  if (number < 1 || number > 255) {
    RecordOsErrorCode("CreateFileA", nullptr, ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto* device = new ComDevice;
  device->methods = &kComMethods;
  // Only COM1..COM9 are reserved DOS names; higher ports need the device path.
  std::snprintf(device->name, sizeof device->name, number > 9 ? "\\\\.\\COM%u" : "COM%u", number);
  device->handle = CreateFileA(device->name, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (device->handle == INVALID_HANDLE_VALUE) {
    RecordOsError("CreateFileA", device->name);
    delete device;
    return nullptr;
  }
  device->event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (device->event == nullptr) {
    RecordOsError("CreateEventA", device->name);
    CloseHandle(device->handle);
    delete device;
    return nullptr;
  }
  return device;
}

}  // namespace kestrune::platform

// Serial ports on the Win32 comm API. A handle is the port's file handle
// (INVALID_HANDLE_VALUE is kInvalidSerial); transfers are synchronous and bounded
// by the port's comm time-outs.
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/serial_device.h"

namespace kestrune::platform {
namespace {

static_assert(kPurgeTxAbort == PURGE_TXABORT && kPurgeRxAbort == PURGE_RXABORT &&
              kPurgeTxClear == PURGE_TXCLEAR && kPurgeRxClear == PURGE_RXCLEAR);
static_assert(sizeof(SerialHandle) >= sizeof(HANDLE));

HANDLE HandleOf(SerialHandle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

SerialHandle Open(unsigned number) {
  if (number < 1 || number > 255) return kInvalidSerial;
  // Only COM1..COM9 are reserved DOS names; higher ports need the device path.
  char device[16];
  std::snprintf(device, sizeof device, number > 9 ? "\\\\.\\COM%u" : "COM%u", number);
  HANDLE handle = CreateFileA(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  return reinterpret_cast<SerialHandle>(handle);
}

void ToLineState(const DCB& dcb, LineState* state) {
  state->baudRate = dcb.BaudRate;
  state->dataBits = dcb.ByteSize;
  state->parity = dcb.Parity;
  state->stopBits = dcb.StopBits;
  state->outxCtsFlow = dcb.fOutxCtsFlow != 0;
  state->outxDsrFlow = dcb.fOutxDsrFlow != 0;
  state->dtrControl = static_cast<DtrControl>(dcb.fDtrControl);
  state->rtsControl = static_cast<RtsControl>(dcb.fRtsControl);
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
  dcb->fDtrControl = static_cast<DWORD>(state.dtrControl);
  dcb->fRtsControl = static_cast<DWORD>(state.rtsControl);
  dcb->fOutX = state.outX;
  dcb->fInX = state.inX;
}

bool ReadDcb(SerialHandle handle, DCB* dcb) {
  std::memset(dcb, 0, sizeof *dcb);
  dcb->DCBlength = sizeof *dcb;
  return GetCommState(HandleOf(handle), dcb) != 0;
}

bool GetLineState(SerialHandle handle, LineState* state) {
  DCB dcb;
  if (state == nullptr || !ReadDcb(handle, &dcb)) return false;
  ToLineState(dcb, state);
  return true;
}

bool SetLineState(SerialHandle handle, const LineState* state) {
  DCB dcb;
  if (state == nullptr || !ReadDcb(handle, &dcb)) return false;
  FromLineState(*state, &dcb);
  return SetCommState(HandleOf(handle), &dcb) != 0;
}

// A port without modem lines (a virtual port, such as a pseudo-terminal seen
// through Wine) refuses the escape with ERROR_NOT_SUPPORTED: there is no RTS
// to raise, which is no failure.
bool RaiseRts(SerialHandle handle) {
  if (EscapeCommFunction(HandleOf(handle), SETRTS)) return true;
  return GetLastError() == ERROR_NOT_SUPPORTED;
}

bool SetQueueSizes(SerialHandle handle, uint32_t input, uint32_t output) {
  return SetupComm(HandleOf(handle), input, output) != 0;
}

bool GetTimeouts(SerialHandle handle, SerialTimeouts* timeouts) {
  COMMTIMEOUTS comm{};
  if (timeouts == nullptr || !GetCommTimeouts(HandleOf(handle), &comm)) return false;
  timeouts->readInterval = comm.ReadIntervalTimeout;
  timeouts->readTotalMultiplier = comm.ReadTotalTimeoutMultiplier;
  timeouts->readTotalConstant = comm.ReadTotalTimeoutConstant;
  timeouts->writeTotalMultiplier = comm.WriteTotalTimeoutMultiplier;
  timeouts->writeTotalConstant = comm.WriteTotalTimeoutConstant;
  return true;
}

bool SetTimeouts(SerialHandle handle, const SerialTimeouts* timeouts) {
  if (timeouts == nullptr) return false;
  COMMTIMEOUTS comm{timeouts->readInterval, timeouts->readTotalMultiplier,
                    timeouts->readTotalConstant, timeouts->writeTotalMultiplier,
                    timeouts->writeTotalConstant};
  return SetCommTimeouts(HandleOf(handle), &comm) != 0;
}

bool Purge(SerialHandle handle, unsigned flags) {
  return PurgeComm(HandleOf(handle), flags) != 0;
}

DWORD Clamp(size_t length) {
  return length > LONG_MAX ? LONG_MAX : static_cast<DWORD>(length);
}

long Read(SerialHandle handle, void* buffer, size_t length) {
  DWORD moved = 0;
  if (buffer == nullptr || !ReadFile(HandleOf(handle), buffer, Clamp(length), &moved, nullptr)) {
    return -1;
  }
  return static_cast<long>(moved);
}

long Write(SerialHandle handle, const void* data, size_t length) {
  DWORD moved = 0;
  if (data == nullptr || !WriteFile(HandleOf(handle), data, Clamp(length), &moved, nullptr)) {
    return -1;
  }
  return static_cast<long>(moved);
}

void Close(SerialHandle handle) {
  if (handle != kInvalidSerial) CloseHandle(HandleOf(handle));
}

constexpr SerialOps kSystemSerial{Open,          GetLineState, SetLineState, RaiseRts,
                                  SetQueueSizes, GetTimeouts,  SetTimeouts,  Purge,
                                  Read,          Write,        Close};

}  // namespace

const SerialOps& SystemSerial() {
  return kSystemSerial;
}

}  // namespace kestrune::platform

#include "serial/serial_setup.h"

#include "serial/serial_timeouts.h"

namespace kestrune::serial {
namespace {

using platform::SerialHandle;

bool IsAppliedRate(uint32_t rate) {
  return rate == 4800 || rate == 9600 || rate == 19200 || rate == 38400 || rate == 115200;
}

uint8_t StopBitsFromCode(uint8_t code) {
  switch (code) {
    case 2:
      return 1;  // one and a half
    case 3:
      return 2;  // two
    default:
      return 0;  // one
  }
}

SerialHandle Fail(SerialHandle handle) {
  platform::Serial().close(handle);
  return platform::kInvalidSerial;
}

}  // namespace

platform::LineState ApplyLineRequest(platform::LineState state, const LineRequest& request) {
  if (IsAppliedRate(request.baudRate)) state.baudRate = request.baudRate;
  state.dataBits = request.dataBits;
  bool hardwareFlow = request.flowControl == 1;
  state.outxCtsFlow = hardwareFlow;
  state.outxDsrFlow = false;
  state.dtrControl = platform::DtrControl::Disable;
  state.rtsControl = hardwareFlow ? platform::RtsControl::Enable : platform::RtsControl::Disable;
  state.outX = false;
  state.inX = false;
  state.parity = request.parityCode <= 4 ? request.parityCode : 0;
  state.stopBits = StopBitsFromCode(request.stopBitCode);
  return state;
}

SerialHandle OpenSerialLine(const LineRequest& request, const platform::SerialTimeouts& timeouts) {
  const platform::SerialOps& port = platform::Serial();
  if (request.portNumber < 1 || request.portNumber > 255) return platform::kInvalidSerial;
  SerialHandle handle = port.open(static_cast<unsigned>(request.portNumber));
  if (handle == platform::kInvalidSerial) return handle;

  platform::LineState state;
  if (!port.getLineState(handle, &state)) return Fail(handle);
  state = ApplyLineRequest(state, request);
  if (request.flowControl == 1) port.raiseRts(handle);
  if (!port.setLineState(handle, &state)) return Fail(handle);
  if (!port.setQueueSizes(handle, kQueueSize, kQueueSize)) return Fail(handle);
  platform::SerialTimeouts current;
  if (!port.getTimeouts(handle, &current) || !port.setTimeouts(handle, &timeouts))
    return Fail(handle);
  if (!port.purge(handle, platform::kPurgeTxClear | platform::kPurgeRxClear)) return Fail(handle);
  return handle;
}

}  // namespace kestrune::serial

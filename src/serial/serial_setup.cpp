#include "serial/serial_setup.h"

#include "serial/serial_timeouts.h"

namespace kestrune::serial {
namespace {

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

platform::DeviceOwner OpenSerialLine(const LineRequest& request,
                                     const platform::SerialTimeouts& timeouts) {
  if (request.portNumber < 1 || request.portNumber > 255) return nullptr;
  platform::DeviceOwner owner(
      platform::OpenSerialDevice(static_cast<unsigned>(request.portNumber)));
  if (!owner) return nullptr;
  platform::Device* port = owner.get();
  const platform::DeviceMethods& line = *port->methods;

  platform::LineState state;
  if (!line.getLineState(port, &state)) return nullptr;
  state = ApplyLineRequest(state, request);
  if (request.flowControl == 1) line.raiseRts(port);
  if (!line.setLineState(port, &state)) return nullptr;
  if (!line.setQueueSizes(port, kQueueSize, kQueueSize)) return nullptr;
  platform::SerialTimeouts current;
  if (!line.getTimeouts(port, &current) || !line.setTimeouts(port, &timeouts)) return nullptr;
  if (!line.purge(port, platform::kPurgeTxClear | platform::kPurgeRxClear)) return nullptr;
  return owner;
}

}  // namespace kestrune::serial

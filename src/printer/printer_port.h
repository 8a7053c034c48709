#pragma once
// The printer port CCommunications: the receipt printer on a serial port
// (kind 2) or a USB printer device (kind 3), behind one set of operations.
// Results are 1 for success and 0 for failure. No lock of its own: the worker
// and OpenPrinter take turns on it under CSPrinterPort.
#include <cstddef>
#include <cstdint>

#include "platform/device.h"
#include "platform/thread_safety.h"
#include "printer/printer_locks.h"

namespace kestrune::printer {

enum PortKind : uint32_t { kPortClosed = 0, kPortSerial = 2, kPortUsb = 3 };

class CCommunications {
 public:
  // Constant-initialised and trivially destructible: detach closes the port
  // itself, so no destructor runs on the loader's schedule.
  constexpr CCommunications() = default;
  CCommunications(const CCommunications&) = delete;
  CCommunications& operator=(const CCommunications&) = delete;

  int ClosePort();
  // One read; 1 only when at least one byte came.
  int ReadPort(void* buffer, std::size_t length);
  // Serial writes go through WriteComPaced, USB writes through the plain write.
  int WritePort(const void* data, std::size_t length);
  // Drops pending output and input (transmit clear and receive clear).
  int PurgePort();

  platform::Device* OpenCom(uint8_t portNumber, uint32_t baudRate, uint8_t parity, uint8_t dataBits,
                            uint8_t stopBits, uint8_t flowControl);
  platform::Device* OpenUsb();

  void SetModel(const char* model, const char* paperWidth);
  uint32_t PortType() const { return m_nPortType; }
  uint32_t BaudRate() const { return m_nBaudRate; }
  bool FlowControl() const { return m_bFlowControl != 0; }

 private:
  int PlainWrite(platform::Device* device, const void* data, std::size_t length);
  int WriteComPaced(const void* data, std::size_t length);
  platform::Device* Current() const;

  platform::Device* m_hCom = nullptr;
  platform::Device* m_hUsb = nullptr;
  uint32_t m_nPortType = kPortClosed;
  uint32_t m_bFlowControl = 0;
  char m_strModel[20] = {};
  char m_strPaperWidth[20] = {};
  uint8_t m_nPortNo = 0;
  uint32_t m_nBaudRate = 0;
  uint8_t m_nParity = 0;
  uint8_t m_nByteSize = 0;
  uint8_t m_nStopBits = 0;
};

// The print queue's port (print_queue.h), used under CSPrinterPort.
extern CCommunications& g_PrinterPort GUARDED_BY(CSPrinterPort);

// Opens g_PrinterPort from the printer setting texts of the shared record (the
// latest OpenPrinter of any process); the model text also becomes this
// process's Model setting. 1 when the port is open afterwards.
int OpenCommPort() REQUIRES(CSPrinterPort);

// The serial line values of the shared texts: unknown texts give 0 for the
// rate (the line keeps its rate), 8 data bits, parity 0, stop-bit code 1.
uint32_t PrinterBaudRate(const char* text);
uint8_t PrinterDataBits(const char* text);
uint8_t PrinterParity(const char* text);
uint8_t PrinterStopBits(const char* text);

}  // namespace kestrune::printer

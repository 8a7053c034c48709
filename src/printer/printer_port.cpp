#include "printer/printer_port.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "config/settings.h"
#include "platform/thread.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "platform/usb_printers.h"
#include "printer/pacing.h"
#include "printer/printer_slots.h"
#include "printer/usb_selection.h"
#include "serial/port_name.h"
#include "serial/serial_setup.h"
#include "serial/serial_timeouts.h"

namespace kestrune::printer {
namespace {

constexpr int kWriteAttempts = 5;

// True when the worker was asked to stop (an unload) during the wait.
bool Pace(float factor, std::size_t bytes) {
  const uint32_t waitMs = PacingWaitMs(factor, bytes);
  return waitMs > 0 && platform::SleepUnlessStopped(waitMs);
}

void CopyText(char (&to)[20], const char* from) {
  std::snprintf(to, sizeof to, "%s", from);
}

}  // namespace

platform::Device* CCommunications::Current() const {
  switch (m_nPortType) {
    case kPortSerial:
      return m_hCom;
    case kPortUsb:
      return m_hUsb;
    default:
      return nullptr;
  }
}

int CCommunications::ClosePort() {
  platform::Device** handle = m_nPortType == kPortSerial ? &m_hCom
                              : m_nPortType == kPortUsb  ? &m_hUsb
                                                         : nullptr;
  if (handle == nullptr) return 0;
  if (*handle != nullptr) (*handle)->methods->close(*handle);
  *handle = nullptr;
  m_nPortType = kPortClosed;
  return 1;
}

int CCommunications::ReadPort(void* buffer, std::size_t length) {
  platform::Device* device = Current();
  if (device == nullptr) return 0;
  return device->methods->read(device, buffer, length) > 0 ? 1 : 0;
}

int CCommunications::PurgePort() {
  platform::Device* device = Current();
  if (device == nullptr) return 0;
  return device->methods->purge(device, platform::kPurgeTxClear | platform::kPurgeRxClear) ? 1 : 0;
}

// Up to five attempts. A write cut short by its time-out is continued, not
// repeated, so the printer never prints a line's bytes twice. On a worker
// asked to stop, the rest is dropped.
int CCommunications::PlainWrite(platform::Device* device, const void* data, std::size_t length) {
  if (device == nullptr) return 0;
  const char* rest = static_cast<const char*>(data);
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    if (length == 0) return 1;
    if (platform::StopRequestedHere()) return 0;
    long written = device->methods->write(device, rest, length);
    if (written < 0) continue;
    rest += written;
    length -= static_cast<std::size_t>(written);
  }
  return length == 0 ? 1 : 0;
}

int CCommunications::WriteComPaced(const void* data, std::size_t length) {
  if (m_hCom == nullptr) return 0;
  if (m_bFlowControl == 1 || !PacedPrinter(m_strModel, m_strPaperWidth))
    return PlainWrite(m_hCom, data, length);
  const float factor = PacingFactor(m_strModel, m_strPaperWidth, m_nBaudRate);
  const char* bytes = static_cast<const char*>(data);
  const std::size_t blocks = length / kPacingBlockSize;
  for (std::size_t i = 0; i < blocks; ++i) {
    // A block whose attempts all fail is dropped; the rest still goes out.
    PlainWrite(m_hCom, bytes + i * kPacingBlockSize, kPacingBlockSize);
    if (Pace(factor, kPacingBlockSize)) return 0;
  }
  const std::size_t remainder = length % kPacingBlockSize;
  if (!PlainWrite(m_hCom, bytes + blocks * kPacingBlockSize, remainder)) return 0;
  Pace(factor, remainder);  // its bytes are out, stopped or not
  return 1;
}

int CCommunications::WritePort(const void* data, std::size_t length) {
  switch (m_nPortType) {
    case kPortSerial:
      return WriteComPaced(data, length);
    case kPortUsb:
      return PlainWrite(m_hUsb, data, length);
    default:
      return 0;
  }
}

platform::Device* CCommunications::OpenCom(uint8_t portNumber, uint32_t baudRate, uint8_t parity,
                                           uint8_t dataBits, uint8_t stopBits,
                                           uint8_t flowControl) {
  m_nPortNo = portNumber;
  m_nBaudRate = baudRate;
  m_nParity = parity;
  m_nByteSize = dataBits;
  m_nStopBits = stopBits;
  if (m_hCom != nullptr) return m_hCom;
  platform::DeviceOwner device = serial::OpenSerialLine(
      {portNumber, baudRate, parity, dataBits, stopBits, flowControl}, serial::kPrinterTimeouts);
  if (!device) return nullptr;
  m_hCom = device.release();
  m_nPortType = kPortSerial;
  m_bFlowControl = flowControl;
  return m_hCom;
}

platform::Device* CCommunications::OpenUsb() {
  if (m_hUsb != nullptr) return m_hUsb;
  std::vector<platform::UsbPrinterDevice> devices;
  if (!platform::ListUsbPrinters(&devices)) return nullptr;
  SelectUsbPrinter(devices, [this](const std::string& path) {
    m_hUsb = platform::OpenPathDevice(path.c_str());
    return m_hUsb != nullptr;
  });
  if (m_hUsb == nullptr) return nullptr;
  // A USB printer has no comm time-outs of its own: the serial printer's bound
  // its status reads and its writes, so a jammed printer cannot hold the worker.
  m_hUsb->methods->setTimeouts(m_hUsb, &serial::kPrinterTimeouts);
  m_nPortType = kPortUsb;
  return m_hUsb;
}

void CCommunications::SetModel(const char* model, const char* paperWidth) {
  CopyText(m_strModel, model);
  CopyText(m_strPaperWidth, paperWidth);
}

uint32_t PrinterBaudRate(const char* text) {
  for (uint32_t rate : {9600u, 19200u, 38400u, 115200u})
    if (std::to_string(rate) == text) return rate;
  return 0;
}

uint8_t PrinterDataBits(const char* text) {
  for (const char* bits : {"8", "7", "6", "5"})
    if (std::strcmp(bits, text) == 0) return static_cast<uint8_t>(bits[0] - '0');
  return 8;
}

uint8_t PrinterParity(const char* text) {
  return text[0] >= '0' && text[0] <= '4' && text[1] == '\0' ? static_cast<uint8_t>(text[0] - '0')
                                                             : 0;
}

uint8_t PrinterStopBits(const char* text) {
  if (std::strcmp(text, "1.5") == 0) return 2;
  if (std::strcmp(text, "2") == 0) return 3;
  return 1;
}

int OpenCommPort() {
  platform::ClearOsError();  // what a failed open leaves is this open's reason
  const PrinterSlots slots = ReadPrinterSlots();
  // The worker opens the port every cycle: publish a new snapshot only when
  // another process's OpenPrinter changed the model.
  if (!config::SettingIs(config::Setting::Model, slots.text[kSlotModel].c_str()))
    config::SetSetting(config::Setting::Model, slots.text[kSlotModel]);
  g_PrinterPort.SetModel(slots.text[kSlotModel].c_str(), slots.text[kSlotPaperWidth].c_str());
  const std::string& port = slots.text[kSlotPortName];
  if (port == "USB") return g_PrinterPort.OpenUsb() != nullptr ? 1 : 0;
  if (!serial::HasComPrefix(port)) return 0;
  const int number = serial::ComPortNumber(port);
  uint8_t flow = 0;
  if (slots.text[kSlotFlowControl] != "None")
    flow = config::SettingIs(config::Setting::PrinterFlowControl, "CTS/RTS") ? 1 : 0;
  platform::Device* device = g_PrinterPort.OpenCom(
      static_cast<uint8_t>(number), PrinterBaudRate(slots.text[kSlotBaudRate].c_str()),
      PrinterParity(slots.text[kSlotParity].c_str()),
      PrinterDataBits(slots.text[kSlotDataBit].c_str()),
      PrinterStopBits(slots.text[kSlotStopBit].c_str()), flow);
  return device != nullptr ? 1 : 0;
}

}  // namespace kestrune::printer

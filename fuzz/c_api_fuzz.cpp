// The exported C API in random sequences with random arguments: null
// buffers, buffers of exactly the size the interface names (on the heap, so a
// byte past them is an AddressSanitizer report), tare texts short or
// unterminated inside their six bytes, odd font sizes, odd paths, edited configuration files, and
// devices that fail or vanish. The scale board and the receipt printer are scripted devices on COM4
// and COM5; the printer's worker runs beside the calls.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/module_directory.h"
#include "base/shared_record.h"
#include "config/file_bytes.h"
#include "config/settings.h"
#include "faults/worker_clock.h"
#include "fuzz_check.h"
#include "fuzz_instance.h"
#include "kestrune/kestrune.h"
#include "printer/print_queue.h"
#include "printer/printer_api.h"
#include "scale/scale_api.h"
#include "support/fake_device.h"
#include "support/temp_dir.h"

namespace {

using namespace kestrune;
using fuzz::Expect;
using test::FakeDevice;

const char* const kModels[] = {"KA1", "KA2", "KB1", "KC1", "KC2",
                               "KD1", "KE1", "KF1", "KG1", "kc1"};
const char* const kPrinterPorts[] = {"COM5", "USB", "COM", "COM05", "LPT1"};
const char* const kSwitches[] = {"Enable", "Disable", "enable"};
const char* const kFrames[] = {"WGT:101.235P00.000\r\n", "WGT:1--O---P00.000\r\n",
                               "WGT:1-0.005P00.000\r\n", "WGT:199",
                               "S 000.000kg\r\n",        ""};
const int kFontSizes[] = {0, 1, 29, 30, 39, 40, 99, -1, INT_MIN, INT_MAX};

struct Terminal {
  test::TempDir dir;
  test::WorkerClock clock;
  FakeDevice printer;
  test::FakePort printerPort{printer, 5};
};

Terminal& TheTerminal() {
  static Terminal* terminal = new Terminal;  // the worker may use it to the end of the process
  return *terminal;
}

std::string Element(const char* name, const std::string& value) {
  return std::string("<") + name + ">" + value + "</" + name + ">\r\n";
}

void WriteConfiguration(FuzzedDataProvider& input, const Terminal& terminal) {
  const std::string logs = terminal.dir.Path().string();
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Kestrune>\r\n";
  xml += Element("Model", input.PickValueInArray(kModels)) + "<Parameters>\r\n<Scale>\r\n";
  xml += Element("ScaleModel", "Reserved") + Element("PortName", "COM4") +
         Element("BaudRate", "9600") + Element("Parity", "None") + Element("DataBit", "8") +
         Element("StopBit", "1") + Element("FlowControl", "None") +
         Element("Autolog", input.PickValueInArray(kSwitches)) +
         Element("logFileName", logs + "/scale.txt") + "</Scale>\r\n<POSPrinter>\r\n";
  xml += Element("PrinterModel", "Reserved") +
         Element("PortName", input.PickValueInArray(kPrinterPorts)) +
         Element("BaudRate", input.ConsumeBool() ? "9600" : "115200") +
         Element("Parity", std::to_string(input.ConsumeIntegralInRange(0, 5))) +
         Element("DataBit", std::to_string(input.ConsumeIntegralInRange(4, 8))) +
         Element("StopBit", input.ConsumeBool() ? "1" : "2") +
         Element("FlowControl", input.ConsumeBool() ? "None" : "CTS/RTS");
  for (const char* name : {"Auto0D0A", "AutoCut", "Autolog"})
    xml += Element(name, input.PickValueInArray(kSwitches));
  xml += Element("logFileName", logs + "/printer.txt");
  for (const char* name : {"AutoCenter30", "AutoCenter40"})
    xml += Element(name, input.PickValueInArray(kSwitches));
  xml += Element("PaperWidth", input.ConsumeBool() ? "80mm" : "58mm") +
         Element("BitmapDelay", "0") + Element("PrinterStatus", input.PickValueInArray(kSwitches));
  xml += "</POSPrinter>\r\n</Parameters>\r\n</Kestrune>\r\n";
  if (input.ConsumeIntegralInRange(0, 15) == 0) xml = input.ConsumeRandomLengthString(64);
  config::WriteFileBytes(terminal.dir.File("DalvexKestrune.xml"), xml);
}

// A text of fuzzed length and bytes in a heap block of exactly its size with
// its terminating zero.
std::unique_ptr<char[]> Text(FuzzedDataProvider& input, size_t maxLength) {
  const std::string text = input.ConsumeRandomLengthString(maxLength);
  auto block = std::make_unique<char[]>(text.size() + 1);
  std::copy(text.begin(), text.end(), block.get());
  block[text.size()] = '\0';
  return block;
}

// Exactly `size` fuzzed bytes, with no terminating zero.
std::unique_ptr<char[]> Bytes(FuzzedDataProvider& input, size_t size) {
  auto block = std::make_unique<char[]>(size);
  const std::string bytes = input.ConsumeBytesAsString(size);
  for (size_t i = 0; i < size; ++i) block[i] = i < bytes.size() ? bytes[i] : '0';
  return block;
}

// Null, or the block.
char* OrNull(FuzzedDataProvider& input, const std::unique_ptr<char[]>& block) {
  return input.ConsumeIntegralInRange(0, 7) == 0 ? nullptr : block.get();
}

std::string OddPath(FuzzedDataProvider& input, const Terminal& terminal) {
  switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
      return "";
    case 1:
      return terminal.dir.Path().string();
    case 2:
      return terminal.dir.File("missing.bmp");
    case 3:
      return std::string(input.ConsumeIntegralInRange(250, 5000), 'a') + ".bmp";
    default:
      return input.ConsumeRandomLengthString(64);
  }
}

void ScriptDevices(FuzzedDataProvider& input, Terminal& terminal, FakeDevice& board) {
  board.streamWhenIdle(input.ConsumeBool() ? input.PickValueInArray(kFrames)
                                           : input.ConsumeRandomLengthString(32));
  board.clearRules();
  board.whenReceived("\r\n",
                     input.ConsumeBool() ? "RET:OK\r\n" : input.ConsumeRandomLengthString(16));
  terminal.printer.clearRules();
  terminal.printer.whenReceived("\x10\x04\x02",
                                input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 2)));
}

void Fault(FuzzedDataProvider& input, Terminal& terminal, FakeDevice& board) {
  switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
      board.failAt(static_cast<FakeDevice::Call>(input.ConsumeIntegralInRange(0, 9)),
                   input.ConsumeIntegralInRange(1, 3),
                   static_cast<FakeDevice::Fault>(input.ConsumeIntegralInRange(0, 2)));
      return;
    case 1:
      board.restore();
      return;
    case 2:
      terminal.printer.vanish();
      return;
    default:
      terminal.printer.restore();
      return;
  }
}

// A full task queue makes a posting call wait for the worker, which cannot
// print while the printer is gone: such calls are left out then.
bool QueueHasRoom() {
  return printer::gPrintQueue.tasks.PendingCount() < printer::kTaskSlots - 1;
}

void Call(FuzzedDataProvider& input, Terminal& terminal, FakeDevice& board) {
  const int a = input.ConsumeIntegral<int>();
  const bool stdcall = input.ConsumeBool();
  int call = input.ConsumeIntegralInRange(0, 22);
  if ((call == 8 || call == 9 || call == 10) && !QueueHasRoom()) call = 11;
  switch (call) {
    case 0: {
      auto frame = Bytes(input, 16);
      char* buffer = OrNull(input, frame);
      stdcall ? read_standard_stdcall(buffer) : read_standard(buffer);
      return;
    }
    case 1: {
      auto tare = Bytes(input, 6);
      stdcall ? send_tare_stdcall(OrNull(input, tare)) : send_tare(OrNull(input, tare));
      return;
    }
    case 2: {
      auto tare = Bytes(input, 6);
      input.ConsumeBool() ? set_tare_bykey(OrNull(input, tare)) : clear_tare(OrNull(input, tare));
      return;
    }
    case 3: {  // the six bytes the interface names, unterminated or holding a shorter text
      auto tare = Bytes(input, 6);
      if (input.ConsumeBool()) tare[input.ConsumeIntegralInRange(0, 5)] = '\0';
      stdcall ? send_pre_tare_stdcall(OrNull(input, tare)) : send_pre_tare(OrNull(input, tare));
      return;
    }
    case 4:
      send_zero();
      return;
    case 5:
      OpenADCom(a, input.ConsumeIntegral<int>());
      return;
    case 6:
      CloseADCom();
      return;
    case 7: {
      auto text = Text(input, 300);
      const int size = input.ConsumeBool() ? input.PickValueInArray(kFontSizes) : a;
      stdcall ? PrintText_stdcall(OrNull(input, text), size)
              : PrintTextByPaperWidth(OrNull(input, text), size, input.ConsumeIntegral<int>());
      return;
    }
    case 8:
      BeginPrint(a);
      return;
    case 9:
      CutPaper(a);
      return;
    case 10:
      OpenCashDrawerEx();
      return;
    case 11:
      stdcall ? OpenPrinter_stdcall() : OpenPrinter();
      return;
    case 12:
      ClosePrinterEx();
      return;
    case 13: {
      const std::string path = OddPath(input, terminal);
      PrintBitmapFile(input.ConsumeIntegralInRange(0, 7) == 0 ? nullptr : path.c_str(), a);
      return;
    }
    case 14:
      ShowProduct(a, a, a, a, a, a);
      read_baseinfo(a);
      SetInvoiceParameter(a, a);
      ShowBalance(a, a, a);
      return;
    case 15:
      PrintLabelImage(a, a, a, a);
      ShowDisplayText(a, a, a, a);
      SetUSBPrinterDirection(a);
      SetTakeupMotorDirection(a);
      SetRealPrintHeaderWidth(a);
      return;
    case 16:
      SetHeaderReserveRows(a);
      SetDataRows(a);
      SetPrintContrast(a);
      SetPrintSpeed(a);
      SetPrintOffset(a);
      SetDefaultPaperWidth(a);
      SetTakeLabelSensor(a);
      return;
    case 17:
      SetScaleType(a);
      switchResolution(a);
      OpenDisplay(a);
      ShowOrHideForm(a);
      IncreaseResolution(a);
      SetDTRControl(a);
      SetUnitPrice(a);
      return;
    case 18:
      DisplayUpdate();
      ClearDTRControl();
      DisaplayWeight(a);
      DisplayTare(a);
      DisplayUnitPrice(a);
      DisplayTotalPrice(a);
      DisplayText(a);
      return;
    case 19:
      WriteConfiguration(input, terminal);
      return;
    case 20:
      ScriptDevices(input, terminal, board);
      return;
    default:
      Fault(input, terminal, board);
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::UsePrivateInstance("c_api");
  Terminal& terminal = TheTerminal();
  // USB printers are looked for in empty trees, and COM4 and COM5 never reach
  // a real device.
  setenv("KESTRUNE_SYSFS_ROOT", terminal.dir.Path().c_str(), 1);
  setenv("KESTRUNE_DEV_ROOT", terminal.dir.Path().c_str(), 1);
  setenv("KESTRUNE_COM4", terminal.dir.File("no-com4").c_str(), 1);
  AttachSharedState();
  SetModuleDirectoryFromPath(terminal.dir.File("libkestrune.so"));
  scale::ResetScaleState();
  printer::ResetPrinterState();
  config::LoadSettingsOrDefaults();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Terminal& terminal = TheTerminal();
  FuzzedDataProvider input(data, size);
  {
    FakeDevice board;
    board.streamWhenIdle(kFrames[0]);
    board.whenReceived("\r\n", "RET:OK\r\n");
    test::FakePort boardPort(board, 4);
    for (int step = 0; step < 24 && input.remaining_bytes() > 0; ++step)
      Call(input, terminal, board);
    CloseADCom();
    Expect(board.openHandles() == 0, "the scale port is closed");
  }
  ClosePrinterEx();
  terminal.printer.restore();
  terminal.printer.takeWritten();
  std::filesystem::remove(terminal.dir.File("scale2024-01.txt"));
  std::filesystem::remove(terminal.dir.File("printer2024-01.txt"));
  return 0;
}

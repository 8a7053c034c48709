#include "printer/print_tasks.h"

#include <cstdlib>

#include "config/settings.h"
#include "config/terminal_models.h"
#include "platform/lock.h"
#include "platform/thread.h"
#include "platform/trace.h"
#include "printer/print_queue.h"
#include "printer/printer_locks.h"
#include "printer/printer_log.h"
#include "printer/raster_blocks.h"

namespace kestrune::printer {
namespace {

using config::Setting;

constexpr unsigned char kSizeDoubleWidth[] = {0x1D, 0x21, 0x02};
constexpr unsigned char kSizeDoubleHeight[] = {0x1D, 0x21, 0x01};
constexpr unsigned char kBigLineEnd[] = {0x0A, 0x0D, 0x1B, 0x40};
constexpr unsigned char kLineEnd[] = {0x0A, 0x0D};
constexpr unsigned char kCut[] = {0x1B, 0x6D};
constexpr unsigned char kFeed[] = {0x0A};
constexpr unsigned char kDrawerPulse[] = {0x1B, 0x70, 0x00, 0xC8, 0xE8};

// The tasks' staging arrays: only the worker thread runs tasks.
constinit StagedText gPrnStage[PRN_RING_SIZE] = {};
constinit StagedBlock gbmpStage[BMP_RING_SIZE] = {};

bool Enabled(Setting setting) {
  return config::SettingIs(setting, "Enable");
}

// Every byte of every task goes out here.
void Send(const void* bytes, std::size_t length) REQUIRES(CSPrinterPort) {
  g_PrinterPort.WritePort(bytes, length);  // a failed write does not stop the task
}

void CenterPad(const StagedText& line) REQUIRES(CSPrinterPort) {
  static constexpr char kSpaces[42] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  const int width = CenterWidth();
  if (width == 0 || line.length >= static_cast<uint32_t>(width)) return;
  Send(kSpaces, (static_cast<uint32_t>(width) - line.length) / 2);
}

struct BigFont {
  const unsigned char* size;
  Setting center;
  const char* startEntry;
  const char* dataEntry;
};

constexpr BigFont kFont40{kSizeDoubleWidth, Setting::PrinterAutoCenter40,
                          "BeginPrint-Thread>>> >40 Start send data to printer, data length=%d\r\n",
                          "BeginPrint-Thread>>> Print font size>40 datas:\r\n"};
constexpr BigFont kFont30{kSizeDoubleHeight, Setting::PrinterAutoCenter30,
                          "BeginPrint-Thread>>> >30 Start send data to printer, data length=%d\r\n",
                          "BeginPrint-Thread>>> Print font size>30 datas:\r\n"};

void PrintBigLine(const StagedText& line, const BigFont& font) REQUIRES(CSPrinterPort) {
  Send(font.size, 3);
  if (Enabled(font.center)) CenterPad(line);
  PrinterLogNumber(font.startEntry, static_cast<int>(line.length));
  Send(line.data, line.length);
  Send(kBigLineEnd, sizeof kBigLineEnd);
  PrinterLog(font.dataEntry);
  PrinterLogData(line.data, line.length);
  PrinterLogText("\r\n");
}

void PrintSmallLine(const StagedText& line) REQUIRES(CSPrinterPort) {
  PrinterLogNumber("BeginPrint-Thread>>> <30 Start send data to printer, data length=%d\r\n",
                   static_cast<int>(line.length));
  Send(line.data, line.length);
  PrinterLog("BeginPrint-Thread>>> Print font size<30 datas:\r\n");
  PrinterLogData(line.data, line.length);
  if (Enabled(Setting::PrinterAuto0D0A)) {
    Send(kLineEnd, sizeof kLineEnd);
    PrinterLog("BeginPrint-Thread>>> Auto add 0A0D\r\n");
  }
}

void PrintLine(StagedText& line, uint32_t index) REQUIRES(CSPrinterPort) {
  PrinterLogNumbers("BeginPrint-Thread>>>Current Printting PRNcontextSize= %d,FontSize=%d\r\n",
                    static_cast<int>(index), line.fontSize);
  if (line.fontSize >= 40)
    PrintBigLine(line, kFont40);
  else if (line.fontSize >= 30)
    PrintBigLine(line, kFont30);
  else
    PrintSmallLine(line);
}

void FreeLine(StagedText& line) {
  std::free(line.data);
  line = StagedText{};
}

// An unload stops the worker between two lines: the rest are freed unsent, and
// the receipt gets no cut and no closing entries (it was not printed).
void PrintLines(StagedText* stage, uint32_t count) REQUIRES(CSPrinterPort) {
  PrinterLog("BeginPrint-Thread>>> -------Start Text Printing-----\r\n");
  uint32_t printed = 0;
  for (; printed < count && !platform::StopRequestedHere(); ++printed) {
    PrintLine(stage[printed], printed);
    FreeLine(stage[printed]);
  }
  if (printed < count) {
    for (uint32_t i = printed; i < count; ++i) FreeLine(stage[i]);
    platform::Trace("printer worker: stopped after %u of %u lines of a receipt",
                    static_cast<unsigned>(printed), static_cast<unsigned>(count));
    return;
  }
  if (Enabled(Setting::PrinterAutoCut)) {
    Send(kCut, sizeof kCut);
    PrinterLog("BeginPrint-Thread>>> Auto cut paper.\r\n");
  }
  Send(kFeed, sizeof kFeed);
  PrinterLog("BeginPrint-Thread>>> -------Printing End -----\r\n");
}

void RunTextTask(const Task& task) REQUIRES(CSPrinterPort) {
  PrinterLogNumbers("BeginPrint-Thread>>>gBeginNo= %d gEndNo=%d\r\n",
                    static_cast<int>(task.textBegin), static_cast<int>(task.textEnd));
  const uint32_t count = gPrintQueue.text.Collect(task.textBegin, task.textEnd, gPrnStage);
  PrinterLogNumber("BeginPrint-Thread>>>PRNcontextSize= %d\r\n", static_cast<int>(count));
  if (count == 0) {
    PrinterLog("BeginPrint-Thread>>>No data for printing!\r\n");
    return;
  }
  PrintLines(gPrnStage, count);
}

void FreeBlock(StagedBlock& block) {
  GiveBackBlock(block.data);
  block = StagedBlock{};
}

// An unload stops the worker between two blocks: the rest are freed unsent.
void SendBlocks(StagedBlock* stage, uint32_t count) REQUIRES(CSPrinterPort) {
  PrinterLog("BeginPrint-Thread>>> -------Start Printing bitmap-----\r\n");
  uint32_t sent = 0;
  for (; sent < count && !platform::StopRequestedHere(); ++sent) {
    StagedBlock& block = stage[sent];
    PrinterLogNumbers(
        "PrintBitmap-Thread>>>Current Printting PRNbmpcontextSize= %d,location=%d\r\n",
        static_cast<int>(sent), block.location);
    Send(block.data, static_cast<std::size_t>(block.length));
    FreeBlock(block);
  }
  if (sent < count) {
    for (uint32_t i = sent; i < count; ++i) FreeBlock(stage[i]);
    platform::Trace("printer worker: stopped after %u of %u blocks of a picture",
                    static_cast<unsigned>(sent), static_cast<unsigned>(count));
    return;
  }
  PrinterLog("PrintBitmap-thread>>> -------Printing bitmap End -----\r\n");
}

void RunBitmapTask(const Task& task) REQUIRES(CSPrinterPort) {
  platform::LockGuard hold(CSBitmap);
  PrinterLogNumbers("PrintBitmap-Thread>>>gbmpBeginNo= %d gbmpEndNo=%d\r\n",
                    static_cast<int>(task.bitmapBegin), static_cast<int>(task.bitmapEnd));
  const uint32_t count = gPrintQueue.raster.Collect(task.bitmapBegin, task.bitmapEnd, gbmpStage);
  hold.release();
  PrinterLogNumber("Printbitmap-Thread>>>PRNbmpcontextSize= %d\r\n", static_cast<int>(count));
  if (count == 0) {
    PrinterLog("Printbitmap-Thread>>>No data for bitmap printing!\r\n");
    return;
  }
  SendBlocks(gbmpStage, count);
}

}  // namespace

int CenterWidth() {
  const config::TerminalModel& model = config::CurrentTerminalModel();
  if (model.centreWidth58 == model.centreWidth) return model.centreWidth;
  return config::SettingIs(Setting::PrinterPaperWidth, "58mm") ? model.centreWidth58
                                                               : model.centreWidth;
}

void RunTask(const Task& task) {
  switch (task.kind) {
    case TASK_PRINT_TEXT:
      RunTextTask(task);
      break;
    case TASK_OPEN_DRAWER:
      Send(kDrawerPulse, sizeof kDrawerPulse);
      PrinterLog("OpenCashDrawerEx-Thread>>>Open Printer Cash Drawer Success\r\n");
      break;
    case TASK_CUT_PAPER:
      if (platform::SleepUnlessStopped(1000)) break;  // an unload: no cut
      Send(kCut, sizeof kCut);
      PrinterLog("CutPaper-Thread>>>Cut Paper Complete!\r\n");
      break;
    case TASK_PRINT_BITMAP:
      RunBitmapTask(task);
      break;
    default:
      break;
  }
}

}  // namespace kestrune::printer

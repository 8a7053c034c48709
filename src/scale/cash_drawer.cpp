// OpenCashDrawerEx: the drawer hangs on the scale board or on the receipt printer, by model.
#include "config/log.h"
#include "kestrune/kestrune.h"
#include "platform/time.h"
#include "printer/printer_api.h"
#include "scale/board_exchange.h"
#include "scale/scale_api.h"
#include "scale/scale_lock.h"
#include "scale/scale_models.h"

namespace kestrune::scale {
namespace {

void PrinterLog(const char* message) {
  config::WriteLog(config::LOG_PRINTER_STAMPED, message);
}

int OpenBoardDrawer() {
  platform::LockGuard hold(CSScale);
  if (!EnsureScaleOpen()) {
    hold.release();
    ScaleLog("OpenCashDrawerEx>>>Open ADCom Failed!\r\n");
    return HS_FAIL;
  }
  bool opened = RunExchange("OpenCashDrawerEx>>>Send:PAUSE\\r\\n\r\n", 80, kOpenDrawer,
                            {.sent = "OpenCashDrawerEx>>>Send:OPEN\\r\\n\r\n",
                             .readStart = "OpenCashDrawerEx>>>Read Serial Start\r\n",
                             .readEnd = "OpenCashDrawerEx>>>Read Serial End\r\n"},
                            80);
  if (opened) ScaleLog("OpenCashDrawerEx>>>Open Cash Drawer Success\r\n");
  ResumeBoard("OpenCashDrawerEx>>>Send:RESUME\\r\\n\r\n", 80);
  return opened ? HS_OK : HS_FAIL;
}

int OpenPrinterDrawer() {
  if (!printer::PrinterOpened()) {
    if (printer::OpenPrinter() == HS_FAIL) {
      PrinterLog("OpenCashDrawerEx>>>Open Printer Port Fail!\r\n");
      return HS_FAIL;
    }
    platform::SleepMs(200);
  }
  return printer::QueueDrawerPulse();
}

}  // namespace

int OpenCashDrawerEx() {
  PrinterLog("OpenCashDrawerEx>>>Start to open cashdrawer devices!\r\n");
  const config::DrawerWiring drawer = ScaleModel().drawer;
  if (drawer == config::DrawerWiring::ScaleBoard) return OpenBoardDrawer();
  if (drawer != config::DrawerWiring::Printer) {
    PrinterLog("OpenCashDrawerEx>>>Unknow devices!\r\n");
    return HS_FAIL;
  }
  return OpenPrinterDrawer();
}

}  // namespace kestrune::scale

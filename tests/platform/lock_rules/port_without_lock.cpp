// The printer port touched without CSPrinterPort.
// expect: reading variable 'g_PrinterPort' requires holding mutex 'CSPrinterPort'
#include "printer/printer_port.h"

namespace kestrune {

void Unlocked() {
  printer::g_PrinterPort.ClosePort();
}

}  // namespace kestrune

// Helper process of the shared-flag tests: joins the shared record, takes
// printerBusy and answers "held" (or "busy" when another process has it), then
// waits until its input ends or says "exit", or until it is killed.
#include <cstdio>
#include <cstring>

#include "base/shared_record.h"

int main() {
  kestrune::AttachSharedState();
  bool held = kestrune::TryTakeSharedFlag(kestrune::SharedFlag::PrinterBusy);
  std::fputs(held ? "held\n" : "busy\n", stdout);
  std::fflush(stdout);
  char line[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr && std::strncmp(line, "exit", 4) != 0) {
  }
  kestrune::DetachSharedState();
  return 0;
}

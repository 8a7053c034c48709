// Helper process of the bitmapBusy tests: joins the shared record through the
// library's own code, takes bitmapBusy and answers "held" (or "busy"); then
//   release   gives it back; answers "released"
//   exit      (or the end of its input) detaches and ends
#include <cstdio>
#include <cstring>

#include "base/shared_record.h"

int main() {
  using namespace kestrune;
  AttachSharedState();
  SharedFlagHold hold = TryTakeSharedFlag(SharedFlag::BitmapBusy);
  std::fputs(hold ? "held\n" : "busy\n", stdout);
  std::fflush(stdout);
  char line[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr && std::strncmp(line, "exit", 4) != 0) {
    if (std::strncmp(line, "release", 7) == 0) {
      hold.release();
      std::fputs("released\n", stdout);
      std::fflush(stdout);
    }
  }
  hold.release();
  DetachSharedState(DetachKind::Unload);
  return 0;
}

// Helper process of the shared-flag tests. It joins the shared record through
// the library's own code.
//   flag_holder            takes printerBusy and answers "held" (or "busy" when
//                          another process has it), then waits until its input
//                          ends or says "exit", or until it is killed.
//   flag_holder contend MS takes and gives back both flags in turn for MS
//                          milliseconds, then detaches and exits; see
//                          flag_contention.h for what it records.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/shared_record.h"
#include "core/flag_contention.h"
#include "platform/process.h"
#include "platform/time.h"

namespace {

int HoldUntilTold() {
  kestrune::AttachSharedState();
  kestrune::SharedFlagHold hold = kestrune::TryTakeSharedFlag(kestrune::SharedFlag::PrinterBusy);
  std::fputs(hold ? "held\n" : "busy\n", stdout);
  std::fflush(stdout);
  char line[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr && std::strncmp(line, "exit", 4) != 0) {
  }
  hold.release();
  kestrune::DetachSharedState(kestrune::DetachKind::Unload);
  return 0;
}

int Contend(uint32_t durationMs) {
  using namespace kestrune;
  test::ContentionBoard board;
  if (!board.open()) {
    std::puts("failed board");
    return 1;
  }
  AttachSharedState();
  std::puts(OurProcessSlot() != 0 ? "ready" : "slotless");
  std::fflush(stdout);
  const uint64_t token = platform::CurrentProcessToken();
  const uint64_t end = platform::Time().monotonicMs() + durationMs;
  for (int turn = 0; platform::Time().monotonicMs() < end; ++turn) {
    const SharedFlag flag = turn % 2 == 0 ? SharedFlag::PrinterBusy : SharedFlag::BitmapBusy;
    SharedFlagHold hold = TryTakeSharedFlag(flag);
    if (hold) {
      board.enter(flag, OurProcessSlot(), token);
      platform::SleepMs(1);  // a kill often lands while the flag is held
      board.leave(flag, OurProcessSlot());
    } else {
      platform::SleepMs(1);
    }
  }
  DetachSharedState(DetachKind::Unload);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "contend") == 0)
    return Contend(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  return HoldUntilTold();
}

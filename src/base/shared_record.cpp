#include "base/shared_record.h"

#include <cctype>
#include <string>

#include "platform/process.h"
#include "platform/shared_memory.h"

namespace kestrune {
namespace {

platform::SharedMemory gSharedMemory;
ProcessSharedState gPrivateState;  // stands in when no shared memory can be had
ProcessSharedState* gState = &gPrivateState;
uint32_t gOurSlot = 0;  // 1..64 while counted in a slot; 0 otherwise
uint64_t gOurToken = 0;

// Any other process sharing the flags never holds slot 0, so a process without
// a slot uses a value no slot can have.
constexpr uint32_t kNoSlotHolder = 0xFFFFu;

template <class T>
T Load(const T& word) {
  return __atomic_load_n(&word, __ATOMIC_ACQUIRE);
}
template <class T>
bool CompareAndSwap(T& word, T expected, T desired) {
  return __atomic_compare_exchange_n(&word, &expected, desired, false, __ATOMIC_ACQ_REL,
                                     __ATOMIC_ACQUIRE);
}

uint32_t& FlagWord(SharedFlag flag) {
  return flag == SharedFlag::PrinterBusy ? gState->printerBusy : gState->bitmapBusy;
}

uint32_t OurHolderValue() { return gOurSlot != 0 ? gOurSlot : kNoSlotHolder; }

// "SharedDa", or "SharedDa-<instance>" when KESTRUNE_INSTANCE names a separate
// simulated terminal; only letters, digits, '-' and '_' are kept.
std::string SharedName() {
  std::string name = "SharedDa";
  std::string instance = platform::EnvironmentValue("KESTRUNE_INSTANCE");
  std::string kept;
  for (char c : instance)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') kept += c;
  if (!kept.empty()) name.append("-").append(kept, 0, 40);
  return name;
}

void Recount() {
  uint32_t count = 0;
  for (const uint64_t& slot : gState->processes)
    if (Load(slot) != 0) ++count;
  __atomic_store_n(&gState->attachCount, count, __ATOMIC_RELEASE);
}

void ReleaseFlagsOfSlot(uint32_t slotNumber) {
  CompareAndSwap(gState->printerBusy, slotNumber, 0u);
  CompareAndSwap(gState->bitmapBusy, slotNumber, 0u);
}

// Gives back slots (and their flags) of processes that ended without detaching.
void SweepEndedProcesses() {
  for (uint32_t i = 0; i < kProcessSlotCount; ++i) {
    uint64_t token = Load(gState->processes[i]);
    if (token == 0 || token == gOurToken || platform::ProcessAlive(token)) continue;
    ReleaseFlagsOfSlot(i + 1);
    CompareAndSwap(gState->processes[i], token, uint64_t{0});
  }
  Recount();
}

void ClaimSlot() {
  for (uint32_t i = 0; i < kProcessSlotCount; ++i) {
    if (CompareAndSwap(gState->processes[i], uint64_t{0}, gOurToken)) {
      gOurSlot = i + 1;
      return;
    }
  }
}

}  // namespace

void AttachSharedState() {
  if (gSharedMemory.open(SharedName().c_str(), sizeof(ProcessSharedState)))
    gState = static_cast<ProcessSharedState*>(gSharedMemory.data());
  gOurToken = platform::CurrentProcessToken();
  SweepEndedProcesses();
  ClaimSlot();
  if (gOurSlot == 0)  // table full: counted, but not recoverable if killed
    __atomic_add_fetch(&gState->attachCount, 1u, __ATOMIC_ACQ_REL);
  else
    Recount();
}

void DetachSharedState() {
  GiveSharedFlag(SharedFlag::PrinterBusy);
  GiveSharedFlag(SharedFlag::BitmapBusy);
  if (gOurSlot != 0) {
    __atomic_store_n(&gState->processes[gOurSlot - 1], uint64_t{0}, __ATOMIC_RELEASE);
    Recount();
  } else {
    __atomic_sub_fetch(&gState->attachCount, 1u, __ATOMIC_ACQ_REL);
  }
  gOurSlot = 0;
  gState = &gPrivateState;
  gSharedMemory.close();
}

ProcessSharedState& SharedState() { return *gState; }

uint32_t AttachedProcessCount() {
  SweepEndedProcesses();
  return Load(gState->attachCount);
}

bool TryTakeSharedFlag(SharedFlag flag) {
  uint32_t& word = FlagWord(flag);
  uint32_t holder = Load(word);
  if (holder != 0 && holder <= kProcessSlotCount) {
    uint64_t token = Load(gState->processes[holder - 1]);
    if (token == 0 || (token != gOurToken && !platform::ProcessAlive(token)))
      CompareAndSwap(word, holder, 0u);
  }
  return CompareAndSwap(word, 0u, OurHolderValue());
}

void GiveSharedFlag(SharedFlag flag) { CompareAndSwap(FlagWord(flag), OurHolderValue(), 0u); }

bool SharedFlagHeldByUs(SharedFlag flag) { return Load(FlagWord(flag)) == OurHolderValue(); }

uint32_t SharedFlagValue(SharedFlag flag) { return Load(FlagWord(flag)); }

}  // namespace kestrune

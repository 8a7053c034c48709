#include "base/shared_record.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/process.h"
#include "platform/shared_memory.h"
#include "platform/time.h"
#include "platform/trace.h"

namespace kestrune {
namespace {

// The first 172 bytes are the documented head that other tools read.
struct Record {
  uint32_t attachCount;
  uint32_t printerBusy;
  uint32_t bitmapBusy;
  char printerSlots[kPrinterSlotCount][kPrinterSlotSize];
  uint32_t reserved;
  // 0: free; a process token: taken; kTombstone | sweeper's token: being swept.
  uint64_t processes[kProcessSlotCount];
  uint32_t slotlessCount;  // attached processes that found no free slot
  uint32_t reserved2;
};

static_assert(offsetof(Record, printerBusy) == 4);
static_assert(offsetof(Record, bitmapBusy) == 8);
static_assert(offsetof(Record, printerSlots) == 12);
static_assert(offsetof(Record, processes) % 8 == 0);
// 32-bit and 64-bit processes map one record: the same layout in both.
static_assert(offsetof(Record, processes) == 176 && sizeof(Record) == 696);

// Tokens carry the process id in the upper half, and no id reaches bit 63.
constexpr uint64_t kTombstone = uint64_t{1} << 63;

// All of this is constant-initialised and trivially destructible, so attach
// and detach never meet a static constructor or destructor of the library.
constinit platform::SharedMemory gSharedMemory;
constinit Record gPrivateRecord{};  // stands in when no shared memory can be had
constinit Record* gRecord = &gPrivateRecord;
constinit uint32_t gOurSlot = 0;   // 1..64 while counted in a slot; 0 otherwise
constinit bool gSlotless = false;  // counted in slotlessCount
constinit bool gClaiming = false;  // one thread at a time claims a freed slot
constinit uint64_t gOurToken = 0;
// Flag operations check gOpen inside an in-flight count, so that detach can
// wait until none is half done before it gives back the flags and the slot.
constinit bool gOpen = false;
constinit uint32_t gInFlight = 0;
constinit uint32_t gEpoch = 0;  // counts attaches; a hold from an earlier one is stale
constinit bool gHeld[2] = {};   // this process holds the flag (through one hold object)
static_assert(std::is_trivially_destructible_v<Record>);

template <class T>
T Load(const T& word) {
  return __atomic_load_n(&word, __ATOMIC_SEQ_CST);
}
template <class T>
void Store(T& word, T value) {
  __atomic_store_n(&word, value, __ATOMIC_SEQ_CST);
}
template <class T>
bool CompareAndSwap(T& word, T expected, T desired) {
  return __atomic_compare_exchange_n(&word, &expected, desired, false, __ATOMIC_SEQ_CST,
                                     __ATOMIC_SEQ_CST);
}

uint32_t& FlagWord(SharedFlag flag) {
  return flag == SharedFlag::PrinterBusy ? gRecord->printerBusy : gRecord->bitmapBusy;
}
bool& HeldHere(SharedFlag flag) {
  return gHeld[flag == SharedFlag::PrinterBusy ? 0 : 1];
}

// One flag operation of this process; open() is false once detach has begun.
class FlagOperation {
 public:
  FlagOperation() {
    __atomic_add_fetch(&gInFlight, 1u, __ATOMIC_SEQ_CST);
    open_ = Load(gOpen);
  }
  ~FlagOperation() { __atomic_sub_fetch(&gInFlight, 1u, __ATOMIC_SEQ_CST); }
  FlagOperation(const FlagOperation&) = delete;
  FlagOperation& operator=(const FlagOperation&) = delete;
  bool open() const { return open_; }

 private:
  bool open_ = false;
};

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

// Slots being swept are not counted: their process has ended.
void Recount() {
  uint32_t count = Load(gRecord->slotlessCount);
  for (const uint64_t& slot : gRecord->processes) {
    uint64_t value = Load(slot);
    if (value != 0 && (value & kTombstone) == 0) ++count;
  }
  Store(gRecord->attachCount, count);
}

// Gives back the slot (and its flags) of a process that ended without
// detaching, or finishes the sweep of a sweeper that ended itself. The
// tombstone keeps the slot from being claimed while its flags are released,
// so only flags of the ended process can carry the slot's number then.
void SweepSlot(uint32_t index) {
  uint64_t& slot = gRecord->processes[index];
  uint64_t seen = Load(slot);
  if (seen == 0 || seen == gOurToken || platform::ProcessAlive(seen & ~kTombstone)) return;
  const uint64_t mark = gOurToken | kTombstone;
  if (!CompareAndSwap(slot, seen, mark)) return;
  CompareAndSwap(gRecord->printerBusy, index + 1, 0u);
  CompareAndSwap(gRecord->bitmapBusy, index + 1, 0u);
  CompareAndSwap(slot, mark, uint64_t{0});
}

// A flag naming no process slot (a number past the slots, or a free slot:
// its holder would have given the flag back before it freed the slot) was
// written by something other than the library and is given back. A free
// slot is marked while its number is cleared from the flag, so that no new
// process claims it and takes the flag meanwhile.
void SweepStrayFlag(SharedFlag flag, uint32_t holder) {
  uint32_t& word = FlagWord(flag);
  const char* name = flag == SharedFlag::PrinterBusy ? "printerBusy" : "bitmapBusy";
  if (holder > kProcessSlotCount) {
    if (CompareAndSwap(word, holder, 0u))
      platform::Trace("shared record: %s held by %u, no process slot; given back", name,
                      static_cast<unsigned>(holder));
    return;
  }
  uint64_t& slot = gRecord->processes[holder - 1];
  const uint64_t mark = gOurToken | kTombstone;
  if (!CompareAndSwap(slot, uint64_t{0}, mark)) return;
  if (CompareAndSwap(word, holder, 0u))
    platform::Trace("shared record: %s held by free slot %u; given back", name,
                    static_cast<unsigned>(holder));
  CompareAndSwap(slot, mark, uint64_t{0});
}

void SweepEndedProcesses() {
  for (uint32_t i = 0; i < kProcessSlotCount; ++i) SweepSlot(i);
  Recount();
}

void ClaimSlot() {
  for (uint32_t i = 0; i < kProcessSlotCount; ++i) {
    if (CompareAndSwap(gRecord->processes[i], uint64_t{0}, gOurToken)) {
      Store(gOurSlot, i + 1);
      return;
    }
  }
}

// A process that found every slot taken at attach claims one as soon as one
// is free, from the flag take that finds it. The slot is counted before the
// slotless count drops, so attachCount is never one too low meanwhile.
bool ClaimFreedSlot() {
  if (__atomic_exchange_n(&gClaiming, true, __ATOMIC_SEQ_CST)) {
    // Another thread of this process is claiming: its outcome is ours too.
    for (int round = 0; round < 100 && Load(gClaiming); ++round) platform::SleepMs(1);
    return Load(gOurSlot) != 0;
  }
  if (Load(gOurSlot) == 0) {
    ClaimSlot();
    if (Load(gOurSlot) == 0) {
      SweepEndedProcesses();
      ClaimSlot();
    }
    if (Load(gOurSlot) != 0 && __atomic_exchange_n(&gSlotless, false, __ATOMIC_SEQ_CST)) {
      __atomic_sub_fetch(&gRecord->slotlessCount, 1u, __ATOMIC_SEQ_CST);
      Recount();
    }
  }
  Store(gClaiming, false);
  return Load(gOurSlot) != 0;
}

void GiveBackIfHeld(SharedFlag flag) {
  if (__atomic_exchange_n(&HeldHere(flag), false, __ATOMIC_SEQ_CST))
    CompareAndSwap(FlagWord(flag), Load(gOurSlot), 0u);
}

// Until every flag operation that began before detach has ended; bounded, so a
// thread stopped inside one cannot hold up the exit.
void WaitForFlagOperations() {
  for (int round = 0; round < 2000 && Load(gInFlight) != 0; ++round) platform::SleepMs(1);
}

}  // namespace

void AttachSharedState() {
  if (gSharedMemory.open(SharedName().c_str(), sizeof(Record)))
    gRecord = static_cast<Record*>(gSharedMemory.data());
  gOurToken = platform::CurrentProcessToken();
  Store(gClaiming, false);
  SweepEndedProcesses();
  ClaimSlot();
  Store(gSlotless, Load(gOurSlot) == 0);
  if (Load(gSlotless)) __atomic_add_fetch(&gRecord->slotlessCount, 1u, __ATOMIC_SEQ_CST);
  Recount();
  __atomic_add_fetch(&gEpoch, 1u, __ATOMIC_SEQ_CST);
  Store(gOpen, true);
}

void DetachSharedState(DetachKind kind) {
  Store(gOpen, false);
  if (kind != DetachKind::ExitThreadsGone) WaitForFlagOperations();
  GiveBackIfHeld(SharedFlag::PrinterBusy);
  GiveBackIfHeld(SharedFlag::BitmapBusy);
  if (const uint32_t slot = Load(gOurSlot); slot != 0)
    Store(gRecord->processes[slot - 1], uint64_t{0});
  if (__atomic_exchange_n(&gSlotless, false, __ATOMIC_SEQ_CST))
    __atomic_sub_fetch(&gRecord->slotlessCount, 1u, __ATOMIC_SEQ_CST);
  Recount();
  Store(gOurSlot, 0u);
  if (kind == DetachKind::Unload) {
    gRecord = &gPrivateRecord;
    gSharedMemory.close();
  }
}

SharedFlagHold::SharedFlagHold(SharedFlagHold&& other) noexcept
    : flag_(other.flag_), epoch_(other.epoch_), held_(other.held_) {
  other.held_ = false;
}

SharedFlagHold& SharedFlagHold::operator=(SharedFlagHold&& other) noexcept {
  if (this != &other) {
    release();
    flag_ = other.flag_;
    epoch_ = other.epoch_;
    held_ = other.held_;
    other.held_ = false;
  }
  return *this;
}

void SharedFlagHold::release() {
  if (!held_) return;
  held_ = false;
  FlagOperation operation;
  // After detach (or in a later attach) the flag was given back already.
  if (operation.open() && epoch_ == Load(gEpoch)) GiveBackIfHeld(flag_);
}

SharedFlagHold TryTakeSharedFlag(SharedFlag flag) {
  FlagOperation operation;
  if (!operation.open()) return {};
  if (Load(gOurSlot) == 0 && !ClaimFreedSlot()) return {};
  uint32_t& word = FlagWord(flag);
  uint32_t holder = Load(word);
  if (holder != 0 && holder <= kProcessSlotCount) SweepSlot(holder - 1);
  if (holder != 0) SweepStrayFlag(flag, holder);
  if (!CompareAndSwap(word, 0u, Load(gOurSlot))) return {};
  Store(HeldHere(flag), true);
  return SharedFlagHold(flag, Load(gEpoch));
}

uint32_t AttachedProcessCount() {
  SweepEndedProcesses();
  return Load(gRecord->attachCount);
}

bool SharedFlagHeldByUs(SharedFlag flag) {
  const uint32_t slot = Load(gOurSlot);
  return slot != 0 && Load(FlagWord(flag)) == slot;
}

uint32_t SharedFlagValue(SharedFlag flag) {
  return Load(FlagWord(flag));
}

uint32_t OurProcessSlot() {
  return Load(gOurSlot);
}

std::string PrinterSlotText(int slot) {
  if (slot < 0 || slot >= kPrinterSlotCount) return {};
  const char* text = gRecord->printerSlots[slot];
  return std::string(text, strnlen(text, kPrinterSlotSize));
}

void SetPrinterSlotText(int slot, const std::string& text) {
  if (slot < 0 || slot >= kPrinterSlotCount) return;
  char* target = gRecord->printerSlots[slot];
  std::memset(target, 0, kPrinterSlotSize);
  std::memcpy(target, text.data(), text.size() < kPrinterSlotSize ? text.size() : kPrinterSlotSize);
}

}  // namespace kestrune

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
// The record's mapping. One that was found broken stays mapped until an
// unload, since other threads of the process may still be reading it.
constinit platform::SharedMemory gMapping;
constinit int gCurrentMapping = -1;  // 0 while the mapping is the record, -1: the private record
constinit bool gMoving = false;      // one thread at a time leaves a broken mapping
constinit bool gUnlinkTraced = false;
constinit Record gPrivateRecord{};  // stands in when no shared memory can be had
constinit Record* gRecordPointer = &gPrivateRecord;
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
// The child of a fork() that has not used the record yet: it holds nothing
// and is not counted (its parent's slot and holds are the parent's).
constinit bool gForkedUncounted = false;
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

Record* Rec() {
  return __atomic_load_n(&gRecordPointer, __ATOMIC_ACQUIRE);
}

uint32_t& FlagWord(SharedFlag flag) {
  return flag == SharedFlag::PrinterBusy ? Rec()->printerBusy : Rec()->bitmapBusy;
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
  uint32_t count = Load(Rec()->slotlessCount);
  for (const uint64_t& slot : Rec()->processes) {
    uint64_t value = Load(slot);
    if (value != 0 && (value & kTombstone) == 0) ++count;
  }
  Store(Rec()->attachCount, count);
}

// Gives back the slot (and its flags) of a process that ended without
// detaching, or finishes the sweep of a sweeper that ended itself. The
// tombstone keeps the slot from being claimed while its flags are released,
// so only flags of the ended process can carry the slot's number then.
void SweepSlot(uint32_t index) {
  uint64_t& slot = Rec()->processes[index];
  uint64_t seen = Load(slot);
  if (seen == 0 || seen == gOurToken || platform::ProcessAlive(seen & ~kTombstone)) return;
  const uint64_t mark = gOurToken | kTombstone;
  if (!CompareAndSwap(slot, seen, mark)) return;
  CompareAndSwap(Rec()->printerBusy, index + 1, 0u);
  CompareAndSwap(Rec()->bitmapBusy, index + 1, 0u);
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
  uint64_t& slot = Rec()->processes[holder - 1];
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
    if (CompareAndSwap(Rec()->processes[i], uint64_t{0}, gOurToken)) {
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
      __atomic_sub_fetch(&Rec()->slotlessCount, 1u, __ATOMIC_SEQ_CST);
      Recount();
    }
  }
  Store(gClaiming, false);
  return Load(gOurSlot) != 0;
}

// Counts this process into the record, with a slot of its own or as a
// process without one.
void CountUsIn() {
  SweepEndedProcesses();
  ClaimSlot();
  if (Load(gOurSlot) == 0) {
    Store(gSlotless, true);
    __atomic_add_fetch(&Rec()->slotlessCount, 1u, __ATOMIC_SEQ_CST);
  }
  Recount();
}

// Before every use of the mapping (one fstat): another program of the user
// may have damaged the record. One cut short would fault on its first page
// past the cut, so it is broken: this process goes on with a record of its
// own, as without shared memory (a process that attaches later grows the
// record back to its size). One whose name was removed is still the record
// of the processes that had it, and is kept; processes that attach later get
// another, which the trace says.
void CheckRecord() {
  const int current = Load(gCurrentMapping);
  if (current < 0) return;
  const platform::MappingHealth health = gMapping.health();
  if (health == platform::MappingHealth::Intact) return;
  if (health == platform::MappingHealth::Unlinked) {
    if (!__atomic_exchange_n(&gUnlinkTraced, true, __ATOMIC_SEQ_CST))
      platform::Trace(
          "shared record: its name was removed; processes that attach from now on "
          "share another record");
    return;
  }
  if (__atomic_exchange_n(&gMoving, true, __ATOMIC_SEQ_CST)) return;  // another thread leaves it
  if (Load(gCurrentMapping) == current) {
    platform::Trace(
        "shared record: cut short by another program; this process goes on with a "
        "record of its own");
    if (const uint32_t slot = Load(gOurSlot); slot != 0)
      Store(gPrivateRecord.processes[slot - 1], Load(gOurToken));
    if (Load(gSlotless)) Store(gPrivateRecord.slotlessCount, 1u);
    Store(gRecordPointer, &gPrivateRecord);
    Store(gCurrentMapping, -1);
    Recount();
  }
  Store(gMoving, false);
}

// A forked child is counted as a process of its own at its first use of the
// record, never at the fork: a child that goes on to run another program
// would keep a slot under the same token for as long as that program runs.
void CountForkedChild() {
  if (!Load(gForkedUncounted)) return;
  if (__atomic_exchange_n(&gClaiming, true, __ATOMIC_SEQ_CST)) {
    for (int round = 0; round < 100 && Load(gClaiming); ++round) platform::SleepMs(1);
    return;
  }
  if (Load(gForkedUncounted)) {
    Store(gOurToken, platform::CurrentProcessToken());
    CountUsIn();
    Store(gForkedUncounted, false);
    platform::Trace("shared record: a forked child counted as a process of its own, slot %u",
                    static_cast<unsigned>(Load(gOurSlot)));
  }
  Store(gClaiming, false);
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
  if (gMapping.open(SharedName().c_str(), sizeof(Record))) {
    Store(gRecordPointer, static_cast<Record*>(gMapping.data()));
    Store(gCurrentMapping, 0);
  }
  gOurToken = platform::CurrentProcessToken();
  Store(gClaiming, false);
  Store(gUnlinkTraced, false);
  SweepEndedProcesses();
  ClaimSlot();
  Store(gSlotless, Load(gOurSlot) == 0);
  if (Load(gSlotless)) __atomic_add_fetch(&Rec()->slotlessCount, 1u, __ATOMIC_SEQ_CST);
  Recount();
  __atomic_add_fetch(&gEpoch, 1u, __ATOMIC_SEQ_CST);
  Store(gOpen, true);
}

void DetachSharedState(DetachKind kind) {
  Store(gOpen, false);
  Store(gForkedUncounted, false);  // a child that never used the record: nothing is its
  if (kind != DetachKind::ExitThreadsGone) WaitForFlagOperations();
  CheckRecord();  // a record cut short is not touched
  GiveBackIfHeld(SharedFlag::PrinterBusy);
  GiveBackIfHeld(SharedFlag::BitmapBusy);
  if (const uint32_t slot = Load(gOurSlot); slot != 0)
    Store(Rec()->processes[slot - 1], uint64_t{0});
  if (__atomic_exchange_n(&gSlotless, false, __ATOMIC_SEQ_CST))
    __atomic_sub_fetch(&Rec()->slotlessCount, 1u, __ATOMIC_SEQ_CST);
  Recount();
  Store(gOurSlot, 0u);
  if (kind == DetachKind::Unload) {
    Store(gRecordPointer, &gPrivateRecord);
    Store(gCurrentMapping, -1);
    gMapping.close();
  }
}

void ForgetParentRecordInForkedChild() {
  Store(gOurSlot, 0u);
  Store(gSlotless, false);
  Store(gClaiming, false);
  Store(gInFlight, 0u);
  Store(gHeld[0], false);
  Store(gHeld[1], false);
  Store(gOurToken, uint64_t{0});
  __atomic_add_fetch(&gEpoch, 1u, __ATOMIC_SEQ_CST);  // a hold copied from the parent is stale
  Store(gForkedUncounted, Load(gOpen));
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
  if (!operation.open()) return;  // after detach the flag was given back already
  CheckRecord();
  // A hold from an earlier attach was given back already.
  if (epoch_ == Load(gEpoch)) GiveBackIfHeld(flag_);
}

SharedFlagHold TryTakeSharedFlag(SharedFlag flag) {
  FlagOperation operation;
  if (!operation.open()) return {};
  CheckRecord();
  CountForkedChild();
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
  CheckRecord();
  CountForkedChild();
  SweepEndedProcesses();
  return Load(Rec()->attachCount);
}

bool SharedFlagHeldByUs(SharedFlag flag) {
  CheckRecord();
  const uint32_t slot = Load(gOurSlot);
  return slot != 0 && Load(FlagWord(flag)) == slot;
}

uint32_t SharedFlagValue(SharedFlag flag) {
  CheckRecord();
  return Load(FlagWord(flag));
}

uint32_t OurProcessSlot() {
  return Load(gOurSlot);
}

std::string PrinterSlotText(int slot) {
  if (slot < 0 || slot >= kPrinterSlotCount) return {};
  CheckRecord();
  const char* text = Rec()->printerSlots[slot];
  return std::string(text, strnlen(text, kPrinterSlotSize));
}

void SetPrinterSlotText(int slot, const std::string& text) {
  if (slot < 0 || slot >= kPrinterSlotCount) return;
  CheckRecord();
  char* target = Rec()->printerSlots[slot];
  std::memset(target, 0, kPrinterSlotSize);
  std::memcpy(target, text.data(), text.size() < kPrinterSlotSize ? text.size() : kPrinterSlotSize);
}

}  // namespace kestrune

#pragma once
// The record that every process which has the library loaded shares, and the
// indivisible take and give of its two flags.
//
// Flags are taken with a compare-and-swap from 0 to the holder's process slot
// number (1..64), so a nonzero flag names the process that holds it. Every
// attached process keeps a token (process id and start time) in its slot; a
// flag or slot whose process has ended without unloading the library (killed)
// is given back by the next process that finds it, and attachCount is the
// number of slots of living processes.
#include <cstddef>
#include <cstdint>

namespace kestrune {

constexpr int kPrinterSlotCount = 8;
constexpr int kPrinterSlotSize = 20;
constexpr int kProcessSlotCount = 64;

struct ProcessSharedState {
  uint32_t attachCount;
  uint32_t printerBusy;
  uint32_t bitmapBusy;
  char printerSlots[kPrinterSlotCount][kPrinterSlotSize];
  uint32_t reserved;
  uint64_t processes[kProcessSlotCount];
};

static_assert(offsetof(ProcessSharedState, printerSlots) == 12);
static_assert(offsetof(ProcessSharedState, processes) % 8 == 0);

enum class SharedFlag { PrinterBusy, BitmapBusy };

// Maps the record (named "SharedDa", user- and session-local) and counts this
// process in. Without shared memory the record is private to the process.
void AttachSharedState();
// Gives back any flag this process holds and uncounts it.
void DetachSharedState();

ProcessSharedState& SharedState();

// attachCount after giving back the slots of ended processes.
uint32_t AttachedProcessCount();

// One compare-and-swap attempt; a flag held by an ended process is given back first.
bool TryTakeSharedFlag(SharedFlag flag);
// Gives the flag back if this process holds it.
void GiveSharedFlag(SharedFlag flag);
bool SharedFlagHeldByUs(SharedFlag flag);
uint32_t SharedFlagValue(SharedFlag flag);

}  // namespace kestrune

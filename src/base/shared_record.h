#pragma once
// The record that every process which has the library loaded shares: how many
// processes have it loaded, the two flags that keep two processes off the
// printer (and its bitmap memory) at the same moment, and the printer setting
// texts. Its layout stays inside shared_record.cpp.
//
// A flag holds 0 or the process slot number (1..64) of its holder. Only the
// holder gives a flag back, through the hold object that taking it returned;
// a flag whose holder ended without unloading the library (killed) is given
// back by the sweep of that process's slot. A process that found no free slot
// is counted, takes no flag while it has none, and claims a slot at the first
// take that finds one free.
#include <cstdint>
#include <string>

namespace kestrune {

constexpr int kPrinterSlotCount = 8;
constexpr int kPrinterSlotSize = 20;
constexpr int kProcessSlotCount = 64;

enum class SharedFlag { PrinterBusy, BitmapBusy };

// How the library leaves the process.
enum class DetachKind {
  Unload,           // unloaded while the process goes on: the record is unmapped
  ExitWithThreads,  // process exit, other threads may still be inside library calls
  ExitThreadsGone,  // process exit after the system ended every other thread
};

// Maps the record (named "SharedDa", user- and session-local) and counts this
// process in. Without shared memory the record is private to the process.
void AttachSharedState();
// Gives back every flag this process holds and uncounts it. At process exit the
// record stays mapped, since threads still running may read it.
void DetachSharedState(DetachKind kind);

// The one give of a taken flag: release() or the destructor. Movable, so that
// a hold taken on one thread can be handed to another.
class SharedFlagHold {
 public:
  SharedFlagHold() = default;
  ~SharedFlagHold() { release(); }
  SharedFlagHold(SharedFlagHold&& other) noexcept;
  SharedFlagHold& operator=(SharedFlagHold&& other) noexcept;
  SharedFlagHold(const SharedFlagHold&) = delete;
  SharedFlagHold& operator=(const SharedFlagHold&) = delete;

  bool held() const { return held_; }
  explicit operator bool() const { return held_; }
  void release();

 private:
  friend SharedFlagHold TryTakeSharedFlag(SharedFlag flag);
  SharedFlagHold(SharedFlag flag, uint32_t epoch) : flag_(flag), epoch_(epoch), held_(true) {}

  SharedFlag flag_ = SharedFlag::PrinterBusy;
  uint32_t epoch_ = 0;  // the attach it was taken in
  bool held_ = false;
};

// In the child of a fork(), first thing: the parent's slot and holds stay the
// parent's. The child is counted with a slot of its own (or as a process
// without one, when none is free) at its first flag take or count.
void ForgetParentRecordInForkedChild();

// One compare-and-swap attempt; a flag whose holder has ended is swept first,
// and a process without a slot first claims one that is free (or freed by the
// sweep of an ended process). Empty when the flag is taken (also by another
// thread of this process), or this process still has no slot.
SharedFlagHold TryTakeSharedFlag(SharedFlag flag);

// attachCount after sweeping the slots of ended processes.
uint32_t AttachedProcessCount();
bool SharedFlagHeldByUs(SharedFlag flag);
// The raw flag word: 0, or the holder's slot number.
uint32_t SharedFlagValue(SharedFlag flag);
// This process's slot number, 0 when it has none.
uint32_t OurProcessSlot();

// Printer setting texts, read and written by the holder of printerBusy.
std::string PrinterSlotText(int slot);
void SetPrinterSlotText(int slot, const std::string& text);

}  // namespace kestrune

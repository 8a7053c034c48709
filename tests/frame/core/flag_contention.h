#pragma once
// A board beside the shared record where contending helper processes note
// that they hold a flag: each writes its process token into its slot's cell
// after taking the flag and clears it before giving the flag back. A process
// that takes a flag while another living process's cell is set has found two
// holders at once and counts a violation.
#include <cstdint>
#include <string>

#include "base/shared_record.h"
#include "platform/process.h"
#include "platform/shared_memory.h"

namespace kestrune::test {

struct ContentionCells {
  uint32_t violations;
  uint32_t takes;
  uint64_t holders[2][kProcessSlotCount];
};

class ContentionBoard {
 public:
  ContentionBoard() = default;
  ~ContentionBoard() { memory_.close(); }
  ContentionBoard(const ContentionBoard&) = delete;
  ContentionBoard& operator=(const ContentionBoard&) = delete;

  // The board of the current KESTRUNE_INSTANCE.
  bool open() {
    if (!memory_.open(Name(platform::EnvironmentValue("KESTRUNE_INSTANCE")).c_str(),
                      sizeof(ContentionCells)))
      return false;
    cells_ = static_cast<ContentionCells*>(memory_.data());
    return true;
  }

  void enter(SharedFlag flag, uint32_t slot, uint64_t token) {
    uint64_t(&holders)[kProcessSlotCount] = cells_->holders[Index(flag)];
    for (uint32_t i = 0; i < kProcessSlotCount; ++i) {
      if (i + 1 == slot) continue;
      uint64_t other = __atomic_load_n(&holders[i], __ATOMIC_SEQ_CST);
      if (other != 0 && platform::ProcessAlive(other))
        __atomic_add_fetch(&cells_->violations, 1u, __ATOMIC_SEQ_CST);
    }
    __atomic_store_n(&holders[slot - 1], token, __ATOMIC_SEQ_CST);
    __atomic_add_fetch(&cells_->takes, 1u, __ATOMIC_SEQ_CST);
  }

  void leave(SharedFlag flag, uint32_t slot) {
    __atomic_store_n(&cells_->holders[Index(flag)][slot - 1], uint64_t{0}, __ATOMIC_SEQ_CST);
  }

  uint32_t violations() const { return __atomic_load_n(&cells_->violations, __ATOMIC_SEQ_CST); }
  uint32_t takes() const { return __atomic_load_n(&cells_->takes, __ATOMIC_SEQ_CST); }

  // The board's name for RemoveSharedRecord, which adds the record's prefix.
  static std::string InstanceName(const std::string& instance) { return instance + "-board"; }

 private:
  static std::string Name(const std::string& instance) {
    return "SharedDa-" + InstanceName(instance);
  }
  static int Index(SharedFlag flag) { return flag == SharedFlag::PrinterBusy ? 0 : 1; }

  platform::SharedMemory memory_;
  ContentionCells* cells_ = nullptr;
};

}  // namespace kestrune::test

#include "platform/posix/serial_port_table.h"

#include <array>

#include "platform/lock.h"

namespace kestrune::platform {
namespace {

// A process drives two ports at most (scale and printer); the table leaves room
// for tools and tests. Fixed and constant-initialised, so it is usable at any
// time of loading and unloading.
constexpr size_t kMaxPorts = 32;

struct Slot {
  int fd = -1;
  PortRecord record;
};

constinit RecursiveLock gTableLock;
constinit std::array<Slot, kMaxPorts> gSlots{};

Slot* FindSlot(int fd) {
  for (Slot& slot : gSlots) {
    if (slot.fd == fd) return &slot;
  }
  return nullptr;
}

}  // namespace

bool AddPortRecord(int fd) {
  if (fd < 0) return false;
  LockGuard guard(gTableLock);
  Slot* slot = FindSlot(-1);
  if (slot == nullptr) return false;
  *slot = Slot{fd, PortRecord{}};
  return true;
}

void RemovePortRecord(int fd) {
  if (fd < 0) return;
  LockGuard guard(gTableLock);
  if (Slot* slot = FindSlot(fd)) *slot = Slot{};
}

bool GetPortRecord(int fd, PortRecord* record) {
  if (fd < 0) return false;
  LockGuard guard(gTableLock);
  Slot* slot = FindSlot(fd);
  if (slot == nullptr) return false;
  *record = slot->record;
  return true;
}

bool SetPortRecord(int fd, const PortRecord& record) {
  if (fd < 0) return false;
  LockGuard guard(gTableLock);
  Slot* slot = FindSlot(fd);
  if (slot == nullptr) return false;
  slot->record = record;
  return true;
}

}  // namespace kestrune::platform

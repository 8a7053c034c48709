#include <atomic>
#include <cstdint>
#include <utility>

#include "config/settings.h"
#include "config/settings_publish.h"
#include "platform/hot_path.h"
#include "platform/lock.h"
#include "platform/thread_safety.h"

namespace kestrune::config {
namespace {

// The snapshots live on the heap, made on first use and reached through a
// plain pointer: no static constructor or destructor of the library touches
// them, so a host that exits without unloading it (while other threads may
// still read settings) leaves them to the end of the process.
struct Snapshots {
  std::shared_ptr<const SettingValues> current;
  SettingValues previous;  // used only by OpenPrinter, under printerBusy
  bool loaded = false;     // a load from the file has been published
};

// Guards the pointer and the swap of the snapshot; readers keep their snapshot
// alive through their own reference while the next load is published.
constinit platform::RecursiveLock gSnapshotLock{platform::kResetInForkedChild};
constinit Snapshots* gSnapshots GUARDED_BY(gSnapshotLock) PT_GUARDED_BY(gSnapshotLock) = nullptr;
// Raised after each change of the snapshot, with gSnapshotLock held.
constinit std::atomic<uint64_t> gGeneration{1};
// Bit n set when setting n of the current snapshot is exactly "Enable";
// written with gSnapshotLock held, whenever the snapshot changes.
constinit std::atomic<uint32_t> gEnabled{0};
static_assert(kSettingCount <= 32);

void SnapshotChanged(uint32_t enabled) REQUIRES(gSnapshotLock) {
  gEnabled.store(enabled, std::memory_order_release);
  gGeneration.fetch_add(1, std::memory_order_release);
}

Snapshots& Store() REQUIRES(gSnapshotLock) {
  if (gSnapshots == nullptr) gSnapshots = new Snapshots;
  return *gSnapshots;
}

constexpr const char* kNames[kSettingCount] = {
    "Model",
    "Scale/ScaleModel",
    "Scale/PortName",
    "Scale/BaudRate",
    "Scale/Parity",
    "Scale/DataBit",
    "Scale/StopBit",
    "Scale/FlowControl",
    "Scale/Autolog",
    "Scale/logFileName",
    "POSPrinter/PrinterModel",
    "POSPrinter/PortName",
    "POSPrinter/BaudRate",
    "POSPrinter/Parity",
    "POSPrinter/DataBit",
    "POSPrinter/StopBit",
    "POSPrinter/FlowControl",
    "POSPrinter/Auto0D0A",
    "POSPrinter/AutoCut",
    "POSPrinter/Autolog",
    "POSPrinter/logFileName",
    "POSPrinter/AutoCenter30",
    "POSPrinter/AutoCenter40",
    "POSPrinter/PaperWidth",
    "POSPrinter/BitmapDelay",
    "POSPrinter/PrinterStatus",
};

uint32_t EnabledBits(const SettingValues& values) {
  uint32_t bits = 0;
  for (int i = 0; i < kSettingCount; ++i)
    if (values[static_cast<std::size_t>(i)] == "Enable") bits |= uint32_t{1} << i;
  return bits;
}

// Called with gSnapshotLock held.
void Swap(SettingValues values) REQUIRES(gSnapshotLock) {
  const uint32_t enabled = EnabledBits(values);
  auto next = std::make_shared<const SettingValues>(std::move(values));
  Store().current.swap(next);
  SnapshotChanged(enabled);
}

}  // namespace

const char* SettingName(Setting setting) {
  return kNames[static_cast<int>(setting)];
}

std::shared_ptr<const SettingValues> CurrentSettings() {
  platform::LockGuard hold(gSnapshotLock);
  return Store().current;
}

void PublishSettings(SettingValues values) {
  platform::LockGuard hold(gSnapshotLock);
  Swap(std::move(values));
  Store().loaded = true;
}

bool SettingsLoaded() {
  platform::LockGuard hold(gSnapshotLock);
  return Store().loaded;
}

void ReleaseSettings() {
  platform::LockGuard hold(gSnapshotLock);
  delete gSnapshots;
  gSnapshots = nullptr;
  SnapshotChanged(0);
}

KESTRUNE_HOT_PATH uint64_t SettingsGeneration() {
  return gGeneration.load(std::memory_order_acquire);
}

std::string GetSetting(Setting setting) {
  auto current = CurrentSettings();
  return current ? (*current)[static_cast<int>(setting)] : std::string();
}

bool SettingIs(Setting setting, const char* value) {
  auto current = CurrentSettings();
  return current ? (*current)[static_cast<int>(setting)] == value : *value == '\0';
}

bool SettingIsEnable(Setting setting) {
  return (gEnabled.load(std::memory_order_acquire) >> static_cast<int>(setting)) & 1u;
}

void SetSetting(Setting setting, const std::string& value) {
  platform::LockGuard hold(gSnapshotLock);  // recursive: one writer at a time
  const auto& current = Store().current;
  SettingValues values = current ? *current : SettingValues{};
  values[static_cast<int>(setting)] = value;
  Swap(std::move(values));
}

void ClearSettings() {
  platform::LockGuard hold(gSnapshotLock);
  Store().current.reset();
  Store().previous = SettingValues{};
  Store().loaded = false;
  SnapshotChanged(0);
}

void SnapshotSettings() {
  platform::LockGuard hold(gSnapshotLock);
  const auto& current = Store().current;
  Store().previous = current ? *current : SettingValues{};
}

std::string PreviousSetting(Setting setting) {
  platform::LockGuard hold(gSnapshotLock);
  return Store().previous[static_cast<int>(setting)];
}

bool SettingsChanged() {
  platform::LockGuard hold(gSnapshotLock);
  const auto& current = Store().current;
  return (current ? *current : SettingValues{}) != Store().previous;
}

}  // namespace kestrune::config
